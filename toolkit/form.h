// A window built at run time from its form description.
#pragma once

#include "toolkit/component.h"
#include "toolkit/control.h"
#include "toolkit/font.h"
#include "toolkit/form_error.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TFormWindow;

// A form description's text and the resource name its messages give.
struct TFormSource {
    std::string Resource;
    std::string Text;
};

// The description compiled into the program under `Resource`, for example "TFORM1".
TFormSource FormResource(std::string_view Resource);

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using enum TBorderStyle;

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize };
using enum TBorderIcon;

enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;

class TForm : public TControlParent {
public:
    // The form's own handlers that its description may bind events to, by name.
    using THandler = std::function<void(TForm&, TObject*)>;
    using THandlers = std::map<std::string, THandler, std::less<>>;

    template <class TDerivedForm>
    static THandler Handler(void (TDerivedForm::*Method)(TObject*)) {
        return [Method](TForm& Form, TObject* Sender) { (static_cast<TDerivedForm&>(Form).*Method)(Sender); };
    }

    // Builds the window and its controls from the description. The root's class,
    // in capitals, must be the resource's name. Throws EFormDescription.
    TForm(TComponent* Owner, std::string_view Resource, const THandlers& Handlers);
    TForm(TComponent* Owner, const TFormSource& Source, const THandlers& Handlers);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    int ClientWidth() const;
    int ClientHeight() const;

    // Design pixels become shown pixels in this proportion: the form font's
    // text height here against the design's.
    int ScaleNumerator() const { return shown_text_height_; }
    int ScaleDenominator() const { return design_text_height_; }
    int Scaled(int DesignPixels) const;

    void Show();
    void Close();
    bool Visible() const;

    // The control called `Name`; throws unless there is one of class T.
    template <class T>
    T* Component(std::string_view Name) const {
        if (auto* control = dynamic_cast<T*>(FindControl(Name))) return control;
        throw std::logic_error("the form " + this->Name() + " has no control " + std::string(Name) +
                               " of the class asked for");
    }
    TControl* FindControl(std::string_view Name) const;
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }

private:
    friend class TFormBuilder;
    friend class TWidgets;
    // Gives the focus to the first tab stop.
    void FocusFirst();

    // Declared first so that it is destroyed last, after the controls on it
    // and the radio groups it owns as their widget.
    std::unique_ptr<TFormWindow> window_;
    std::vector<std::unique_ptr<TControl>> controls_;
    int design_text_height_ = 13;
    int shown_text_height_ = 13;
};
