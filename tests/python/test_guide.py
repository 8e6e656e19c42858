# The Python guide's examples, run: what doc/python.md shows in its pycon
# blocks is what the module gives.
import doctest
import os
import re


def test_the_guides_examples_give_what_they_show(kavrel):
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "doc", "python.md"), encoding="utf-8") as guide:
        blocks = re.findall(r"^```pycon\n(.*?)^```$", guide.read(), re.M | re.S)
    test = doctest.DocTestParser().get_doctest("\n".join(blocks), {"kavrel": kavrel}, "python.md", "doc/python.md", 0)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE | doctest.ELLIPSIS)
    runner.run(test)
    assert len(test.examples) > 30, "the guide's examples were found"
    assert runner.failures == 0
