// The listing's columns line up whatever fonts the system has: run with a
// fontconfig configuration that lacks the designed face, its metric twin and
// every alias.
#include "faces_drawn.h"
#include "toolkit/src/widgets.h"
#include "window_fixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

class WindowWithoutDesignedFaces : public TWindowTest {};

TEST_F(WindowWithoutDesignedFaces, MemoAndFieldsStillUseAFixedPitchFace) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) << "run by CTest with its font configuration";
    for (QWidget* widget : std::initializer_list<QWidget*>{&TWidgets::Of(*form->Memo1), &TWidgets::Of(*form->Edit3)}) {
        const QFont font = widget->font();
        EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
        const QFontMetrics metrics(font);
        const int advance = metrics.horizontalAdvance(QLatin1Char('0'));
        for (const QChar c : QStringLiteral(" 0123456789ShiftRegisterOutputBSCompareOut"))
            EXPECT_EQ(metrics.horizontalAdvance(c), advance)
                << "'" << c.toLatin1() << "' in " << QFontInfo(font).family().toStdString();
    }
}

TEST_F(WindowWithoutDesignedFaces, EachFaceDrawsItsCodePageAndQtKnowsNoOther) {
    ExpectTheFacesDrawTheirCodePagesAndQtKnowsNoOther(*form);
}

}  // namespace
