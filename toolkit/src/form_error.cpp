/*
 * Puts the resource, the line if above zero, and the fault into one message.
 */
#include "toolkit/form_error.h"

EFormDescription::EFormDescription(std::string_view Resource, int Line, const std::string& Fault)
    : std::runtime_error(std::string(Resource) + (Line > 0 ? ", line " + std::to_string(Line) : "") + ": " + Fault),
      line_(Line) {}
