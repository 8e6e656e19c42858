// A form drawn into a PNG file, for looking at it without a screen.
#pragma once

#include <string>

class TForm;

// Shows the form if it is not shown yet, and writes its client area. Throws on failure.
void SaveFormImage(TForm& Form, const std::string& Path);
