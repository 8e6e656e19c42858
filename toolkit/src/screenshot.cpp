/*
 * Shows the form if it is hidden, lets pending events run, then grabs its widget and saves it as
 * PNG, throwing on failure.
 */
#include "toolkit/screenshot.h"

#include "toolkit/form.h"
#include "widgets.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <stdexcept>

void SaveFormImage(TForm& Form, const std::string& Path) {
    if (!Form.Visible()) Form.Show();
    QApplication::processEvents();
    const QPixmap image = TWidgets::Of(Form).grab();
    if (!image.save(QString::fromStdString(Path), "PNG")) throw std::runtime_error("cannot write the image " + Path);
}
