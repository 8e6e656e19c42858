// Every kind of control a form description may name.
#pragma once

#include "toolkit/buttons.h"
#include "toolkit/control.h"
#include "toolkit/edit.h"
#include "toolkit/memo.h"
#include "toolkit/updown.h"

// Each is described by its own Class(): a new kind has its header beside the
// ones above, is listed here, and is written in its own file in src/.
template <class... TKinds>
struct TControlKindList {};
using TControlKinds = TControlKindList<TLabel, TEdit, TMemo, TButton, TRadioButton, TCheckBox, TUpDown>;
