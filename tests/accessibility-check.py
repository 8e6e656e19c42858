#!/usr/bin/python3
"""The window as a screen reader sees it, through AT-SPI: every control a
person can reach has a name and a role, the labels are tied to their fields,
the states are right, and a field's text read through AT-SPI is its text."""
import sys
import time

import pyatspi

# at-spi2-core 2.56 (Debian 13) names it "button", older ones "push button":
# the same role either way.
PUSH_BUTTON = getattr(pyatspi, "ROLE_PUSH_BUTTON", None) or pyatspi.ROLE_BUTTON


def find_window(deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == "Kavrel Model":
                    return window
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def main():
    window = find_window(time.time() + 20)
    if window is None:
        print("accessibility-check: no accessible window named \"Kavrel Model\"", file=sys.stderr)
        return 1
    nodes = list(walk(window))
    faults = []

    def one(role, name):
        found = [n for n in nodes if n.getRole() == role and n.name == name]
        if len(found) != 1:
            faults.append(f"{len(found)} objects of role {pyatspi.Role(role).value_name if hasattr(role, 'value_name') else role} named {name!r}")
            return None
        return found[0]

    def states(node):
        return node.getState()

    fields = {}
    for name in ["Shift Register", "Polynomial Register", "Seed Register", "Numb.of cycles"]:
        fields[name] = one(pyatspi.ROLE_TEXT, name)
    box = one(pyatspi.ROLE_CHECK_BOX, "Unlock Shift Register")
    # Named without the quotes the captions are drawn with, which a reader would say.
    radios = [one(pyatspi.ROLE_RADIO_BUTTON, caption)
              for caption in ["Equal To", "Less Than or Equal", "Less Than"]]
    spin = one(pyatspi.ROLE_SPIN_BUTTON, "Numb.of cycles")
    go = one(PUSH_BUTTON, "Go!")
    memo = one(pyatspi.ROLE_TEXT, "Trace listing")

    start = fields["Shift Register"]
    if start is not None and states(start).contains(pyatspi.STATE_ENABLED):
        faults.append("the locked Shift Register field is reported enabled")
    # Qt calls every line edit editable; a locked one is read-only as well.
    if start is not None and not states(start).contains(pyatspi.STATE_READ_ONLY):
        faults.append("the locked Shift Register field is not reported read-only")
    if fields["Seed Register"] is not None and states(fields["Seed Register"]).contains(pyatspi.STATE_READ_ONLY):
        faults.append("the Seed Register field is reported read-only")
    if fields["Seed Register"] is not None and not states(fields["Seed Register"]).contains(pyatspi.STATE_ENABLED):
        faults.append("the Seed Register field is reported disabled")
    if radios[0] is not None and not states(radios[0]).contains(pyatspi.STATE_CHECKED):
        faults.append('"Equal To" is not reported checked')
    for radio in radios[1:]:
        if radio is not None and states(radio).contains(pyatspi.STATE_CHECKED):
            faults.append(f"{radio.name} is reported checked")
    if box is not None and states(box).contains(pyatspi.STATE_CHECKED):
        faults.append("the unlock box is reported checked")
    for name, expected in [("Seed Register", "00000001"), ("Polynomial Register", "00001000"), ("Numb.of cycles", "16")]:
        field = fields[name]
        if field is not None:
            text = field.queryText().getText(0, -1)
            if text != expected:
                faults.append(f"{name} reads {text!r} through AT-SPI, not {expected!r}")
    if memo is not None and not memo.queryText().getText(0, -1).startswith("ShiftRegister  OutputBS CompareOut"):
        faults.append("the listing does not read as the header")

    # The labels name their fields by the label-for relation, as Qt's buddies export it.
    for name, field in fields.items():
        label = one(pyatspi.ROLE_LABEL, name)
        if label is None or field is None:
            continue
        targets = [relation.getTarget(i) for relation in label.getRelationSet()
                   if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                   for i in range(relation.getNTargets())]
        if field not in targets:
            faults.append(f"the label {name!r} is not label-for its field")

    if window.getRole() != pyatspi.ROLE_FRAME:
        faults.append(f"the window is a {window.getRoleName()}, not a frame")
    size = window.queryComponent().getSize()
    if (size[0], size[1]) != (492, 420):
        faults.append(f"the window is {size[0]}x{size[1]}, not 492x420")
    # A fixed border, though it maximises: a reader must not offer to resize it.
    if states(window).contains(pyatspi.STATE_RESIZABLE):
        faults.append("the window is reported resizable")
    if box is not None:
        box_size = box.queryComponent().getSize()
        if (box_size[0], box_size[1]) != (13, 13):
            faults.append(f"the unlock box is {box_size[0]}x{box_size[1]}, not 13x13")

    # Go! through its action, as a reader's user presses it: the listing
    # fills, and the reader is told how many rows.
    if go is not None and memo is not None:
        go.queryAction().doAction(0)
        deadline = time.time() + 10
        while time.time() < deadline and go.description != "Go! listed 16 rows":
            time.sleep(0.1)
        if go.description != "Go! listed 16 rows":
            faults.append(f"after Go! the reader is told {go.description!r}, not 'Go! listed 16 rows'")
        if memo.queryText().getText(0, -1).count("\n") != 16:
            faults.append("after Go! the listing does not read as 16 rows")

    # The unlock box says which field it governs.
    if box is not None and start is not None:
        controlled = [relation.getTarget(i) for relation in box.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_CONTROLLER_FOR
                      for i in range(relation.getNTargets())]
        if start not in controlled:
            faults.append("the unlock box is not controller-for the Shift Register field")

    # The compare buttons are one group, which the "Compare Type" label names.
    groups = {radio.parent for radio in radios if radio is not None}
    if len(groups) != 1:
        faults.append("the compare buttons do not share one parent")
    else:
        group = groups.pop()
        if group.getRole() != pyatspi.ROLE_PANEL or group.name != "Compare Type":
            faults.append(f"the compare buttons sit in a {group.getRoleName()} named {group.name!r}, "
                          "not a panel named 'Compare Type'")
        title = one(pyatspi.ROLE_LABEL, "Compare Type")
        if title is not None:
            targets = [relation.getTarget(i) for relation in title.getRelationSet()
                       if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                       for i in range(relation.getNTargets())]
            if group not in targets:
                faults.append("the 'Compare Type' label is not label-for the compare buttons' group")

    # The up-down is a spin button with the count's value and range, which
    # controls the count's field; a value set through it shows there.
    if spin is not None:
        value = spin.queryValue()
        if (value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement) != (16, 0, 256, 1):
            faults.append(f"the up-down reads {value.currentValue} in {value.minimumValue}..{value.maximumValue} "
                          f"by {value.minimumIncrement}, not 16 in 0..256 by 1")
        controlled = [relation.getTarget(i) for relation in spin.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_CONTROLLER_FOR
                      for i in range(relation.getNTargets())]
        if fields["Numb.of cycles"] is not None and fields["Numb.of cycles"] not in controlled:
            faults.append("the up-down is not controller-for the count's field")
        value.currentValue = 20
        deadline = time.time() + 5
        while time.time() < deadline and fields["Numb.of cycles"].queryText().getText(0, -1) != "20":
            time.sleep(0.1)
        if fields["Numb.of cycles"].queryText().getText(0, -1) != "20" or value.currentValue != 20:
            faults.append("a value set on the up-down does not show in the count's field")
        value.currentValue = 16

    # Nothing a person can reach is nameless.
    reachable = {pyatspi.ROLE_TEXT, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, PUSH_BUTTON,
                 pyatspi.ROLE_SPIN_BUTTON}
    for node in nodes:
        if node.getRole() in reachable and not node.name:
            faults.append(f"a {node.getRoleName()} has no name")

    for fault in faults:
        print(f"accessibility-check: {fault}", file=sys.stderr)
    if not faults:
        print(f"accessibility-check: {len(nodes)} accessible objects; names, roles, states, relations and texts as designed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
