// The setup screen: title row, frame on rows 2-15 with its shadow on column
// 80 and row 16, and every field's label and input cells.
#include "setup/setup_screen.h"

#include "platform/core/cp437.h"
#include "platform/core/text_screen.h"
#include "setup/field_table.h"
#include "setup/screen_paint.h"

namespace toolsetup {

namespace {

constexpr int kBlack = 0, kRed = 4, kLightGrey = 7, kDarkGrey = 8, kLightRed = 12, kYellow = 14;
constexpr int kFrameTop = 2, kFrameBottom = 15;

void draw_title() {
    paint(19, 1, "** "_cp, kLightRed, kBlack);
    paint(22, 1, "Tool-Shack Solitaire v1.2 Setup Program "_cp, kYellow, kBlack);
    paint(62, 1, "**"_cp, kLightRed, kBlack);
}

// The left and top edges are light grey, the right and bottom edges black,
// so the frame looks raised; the shadow falls to the right and below.
void draw_frame() {
    paint(1, kFrameTop, std::string("┌"_cp) + repeat_glyph("─"_cp, 77), kLightGrey, kRed);
    paint(79, kFrameTop, "┐"_cp, kBlack, kRed);
    paint(80, kFrameTop, "▄"_cp, kDarkGrey, kBlack);
    for (int row = kFrameTop + 1; row < kFrameBottom; ++row) {
        paint(1, row, std::string("│"_cp) + std::string(77, ' '), kLightGrey, kRed);
        paint(79, row, "│"_cp, kBlack, kRed);
        paint(80, row, "█"_cp, kDarkGrey, kBlack);
    }
    paint(1, kFrameBottom, "└"_cp, kLightGrey, kRed);
    paint(2, kFrameBottom, repeat_glyph("─"_cp, 77) + std::string("┘"_cp), kBlack, kRed);
    paint(80, kFrameBottom, "█"_cp, kDarkGrey, kBlack);
    paint(1, kFrameBottom + 1, std::string(" ") + repeat_glyph("▀"_cp, 79), kDarkGrey, kBlack);
}

void draw_field(FieldId field) {
    const FieldLayout& f = field_layout(field);
    paint(f.label_x, f.label_y, f.label, kYellow, kRed);
    paint(f.input_x, f.input_y, std::string(f.input_width, ' '), kBlack, kLightGrey);
}

}  // namespace

void draw_setup_screen() {
    screen_window(1, 1, kScreenColumns, kScreenRows);
    set_colour(kBlack, kBlack);
    screen_clear();
    draw_title();
    draw_frame();
    for (std::size_t i = 0; i < kFieldCount; ++i) draw_field(static_cast<FieldId>(i));
    // The BBS type's first cell is grey on grey, a quirk of the screen kept
    // as the sysop knows it.
    const FieldLayout& bbs_type = field_layout(FieldId::bbs_type);
    paint(bbs_type.input_x, bbs_type.input_y, " ", kLightGrey, kLightGrey);
}

}  // namespace toolsetup
