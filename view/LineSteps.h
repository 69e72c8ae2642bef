#pragma once

namespace tovin {

class DrawContext;
class TextFormatter;

// One line up: the page then begins exactly one line earlier, also when it ends short of the
// bottom (before a heading, which begins a new page). The line is the nearest one above the page
// that a page can begin with (a page never begins with a blank line). False at the start.
bool StepLineBack(TextFormatter& formatter, DrawContext& dc);

// One line down: the page begins with its second line (the end marker of a one-line page); in a
// table, with the cells' lines that begin next.
bool StepLineForward(TextFormatter& formatter, DrawContext& dc);

}  // namespace tovin
