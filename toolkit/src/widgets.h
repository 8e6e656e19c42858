// The Qt widgets behind the library's objects: for the library's own code and
// its tests, never for the programs built on it.
#pragma once

#include "toolkit/control.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

class TButton;
class TCheckBox;
class TEdit;
class TForm;
class TLabel;
class TMemo;
class TRadioButton;
class TUpDown;

class TWidgets {
public:
    static QWidget& Of(const TControl& Control) { return Control.widget_; }
    static QWidget& Of(const TForm& Form);  // defined with the form
    // Each kind's own widget, typed; defined with the kind.
    static QLabel& Of(const TLabel& Label);
    static QLineEdit& Of(const TEdit& Edit);
    static QPlainTextEdit& Of(const TMemo& Memo);
    static QPushButton& Of(const TButton& Button);
    static QRadioButton& Of(const TRadioButton& Button);
    static QCheckBox& Of(const TCheckBox& Box);
    static QWidget& Of(const TUpDown& UpDown);
};
