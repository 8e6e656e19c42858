// The form: its window, its controls, and what it says of them.
#include "toolkit/form.h"

#include "form_window.h"
#include "qt_bridge.h"
#include "widgets.h"

#include <QFile>
#include <QWidget>

#include <cmath>

TFormSource FormResource(std::string_view Resource) {
    QFile file(":/forms/" + QString::fromLatin1(Resource.data(), static_cast<qsizetype>(Resource.size())));
    if (!file.open(QIODevice::ReadOnly))
        throw EFormDescription(Resource, 0, "no form description is compiled in under this name");
    return {std::string(Resource), file.readAll().toStdString()};
}

TForm::~TForm() {
    // Controls before the window they sit on, the last made first.
    while (!controls_.empty()) controls_.pop_back();
}

std::string TForm::Caption() const { return FromQt(window_->windowTitle(), font_.Charset); }
void TForm::SetCaption(const std::string& Caption) { window_->setWindowTitle(ToQt(Caption, font_.Charset)); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

// Rounds to the nearest pixel, halves away from zero: with a design text height of 13 and a shown
// one of 16, 100 becomes 123.08 and so 123. TFormBuilder sets both heights before it first calls
// this.
int TForm::Scaled(int DesignPixels) const {
    if (shown_text_height_ == design_text_height_) return DesignPixels;
    return static_cast<int>(std::lround(static_cast<double>(DesignPixels) * shown_text_height_ / design_text_height_));
}

void TForm::Show() { window_->show(); }
void TForm::Close() { window_->close(); }
bool TForm::Visible() const { return window_->isVisible(); }

TControl* TForm::FindControl(std::string_view Name) const {
    for (const auto& control : controls_)
        if (control->Name() == Name) return control.get();
    return nullptr;
}

// Runs from the window's FirstShown, so once, after any centring; a form without tab stops leaves
// the focus as it is.
void TForm::FocusFirst() {
    const auto stops = TabStops();
    if (!stops.empty()) stops.front()->SetFocus();
}

QWidget& TWidgets::Of(const TForm& Form) { return *Form.window_; }
