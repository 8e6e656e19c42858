// A text of many lines.
#pragma once

#include "toolkit/control.h"

#include <memory>
#include <string>
#include <vector>

class TForm;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

class TMemo;

// A memo's text seen as lines.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& Memo) : memo_(Memo) {}
    // A line break and the text, after the last non-empty line.
    void Add(const std::string& Line);
    int Count() const;

private:
    TMemo& memo_;
};

class TMemo : public TControl {
public:
    explicit TMemo(TForm& Parent);
    ~TMemo() override;
    // With the lines a handler has added so far, shown or not.
    std::string Text() const;
    // Replaces every line it had.
    void SetText(const std::string& Text);
    TMemoLines& Lines() { return lines_; }
    void SetWordWrap(bool WordWrap);
    void SetScrollBars(TScrollStyle ScrollBars);
    void SetReadOnly(bool ReadOnly);

    static const TControlClass& Class();
    class TView;

protected:
    void EndUpdate() override { Flush(); }

private:
    friend class TMemoLines;
    friend class TWidgets;
    TMemo(TForm& Parent, std::unique_ptr<TView> View);
    // Lines added while a handler runs reach the editor together when it
    // returns or throws (the form's update scope): one layout for a whole
    // listing instead of one per line. Outside a handler, at once.
    void Flush();
    std::vector<std::string> pending_;
    TMemoLines lines_{*this};
    std::unique_ptr<TView> view_;
};
