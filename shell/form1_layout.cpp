/*
 * Describes the main window as data: tables of rows are turned into layout::Control entries and
 * handed out as one layout::Window. The rows carry place, caption and a shared Look, while the
 * speed targets come from ticker::kSpeedTargets, which the form also uses to attach their clicks.
 * form1Controls joins the three sources in stacking order, and form1Layout builds the result once.
 * Parents are given by name, and each stands earlier in the list than its children.
 */
#include "shell/form1_layout.h"

#include "ticker/speed.h"
#include "ticker/ticker_state.h"

namespace {

using namespace form1_controls;
using layout::Align;
using layout::Kind;

constexpr layout::Colour kWhite = 0x00FFFFFF;
constexpr layout::Colour kGrey = 0x00808080;
// Red sits in the lowest byte, the reverse of the web's RRGGBB order, so 0x00FF0000 would not be
// red.
constexpr layout::Colour kRed = 0x000000FF;

// The font's Japanese name, with full-width letters and an ordinary space; spelt with plain ASCII
// letters it would be a different string.
constexpr const char* kGothic = "ＭＳ Ｐゴシック";
constexpr layout::Font kGothic975 = {kGothic, 9.75};
constexpr layout::Font kGothic12 = {kGothic, 12};
constexpr layout::Font kSerif825 = {"MS Serif", 8.25};

// How a row looks beyond its place and caption.
struct Look {
    // A Look names only what differs from these defaults, and the names must follow the order of
    // the fields here.
    layout::Colour background = layout::kDefaultColour;
    layout::Colour foreground = layout::kDefaultColour;
    bool border = false;
    Align align = Align::Left;
    layout::Font font = {};
};

constexpr Look kPlain = {};
constexpr Look kRule = {.foreground = kGrey};
constexpr Look kWhiteHeading = {.background = kWhite, .border = true, .align = Align::Centre};
constexpr Look kWhiteField = {.background = kWhite, .border = true, .font = kGothic975};
constexpr Look kOnFrame = {.background = layout::kTransparent};
constexpr Look kBordered = {.border = true};
constexpr Look kAboutName = {
    .background = layout::kTransparent, .align = Align::Centre, .font = kGothic12};
constexpr Look kAboutText = {.background = layout::kTransparent, .align = Align::Centre};
constexpr Look kAboutCredit = {
    .background = layout::kTransparent, .align = Align::Centre, .font = kGothic975};

// The value is a timer interval in milliseconds, so the low end is the fast one: 1 is the quickest
// and 2000 makes each timer step every two seconds. The minimum of 1 keeps an interval of 0 out of
// the range.
constexpr layout::ScrollRange kSpeedRange = {
    .minimum = 1, .maximum = 2000, .smallChange = 20, .largeChange = 100, .value = 1};

// One control; a line gives its two end points x1, y1, x2, y2 in place of the rectangle.
struct Row {
    const char* name;
    Kind kind;
    const char* parent;  // null: the window itself
    // Measured from the parent's corner, not the window's: Label3 at 180, 180 lies inside
    // Picture2, which itself starts at 1170, 150 in Frame1. For a line the last two hold x2 and
    // y2, so Line2 runs level from 30, 1020 to 2970, 1020.
    int left, top, width, height;
    // Independent of the row order: the buttons and the bar go Command4Sel 1, HScroll1 2,
    // Command1Min 3, Command5Cang 4, Command3Ver 5, Command2End 6. The numbers are shared with the
    // speed targets, so a new row needs one that neither uses.
    int tabIndex;
    const char* caption;
    Look look;
    const char* accessibleName = nullptr;
    const char* picture = nullptr;
    layout::ScrollRange scroll = {};
};

// Every control in layout order: where two overlap, the later one lies on top. The speed targets
// come between the two tables. Columns: name, kind, parent, left, top, width, height, tab index
// (-1: takes no focus), caption, look, then where needed the accessible name, picture and range.
// clang-format off
const Row kRowsAboveSpeedTargets[] = {
    {Frame2,       Kind::Frame,     nullptr,    30,    0, 2985, 2865,  7, kFrame2Caption, kPlain},
    {Label1,       Kind::Label,     Frame2,     90,  270, 1665,  255,  8, "テキストファイル",
     kWhiteHeading},
    {Command4Sel,  Kind::Button,    Frame2,   1860,  210, 1035,  345,  1, "選択(&S)", kPlain},
    {Label2,       Kind::Label,     Frame2,     90,  630, 2805,  315,  9, "", kWhiteField,
     "選択したファイル"},
    {Line2,        Kind::Line,      Frame2,     30, 1020, 2970, 1020, -1, "", kRule},
};
// Some rows overlap, so their order matters: Picture1 reaches 1200 across while Picture2 starts at
// 1170 and covers the last 30. Label6 likewise starts at 1380, above Label8's lower edge at 1425.
// An & in a caption marks the access key that follows it.
const Row kRowsBelowSpeedTargets[] = {
    {Label8,       Kind::Label,     Frame2,     90, 1170,  855,  255, 17, "スクロール", kOnFrame},
    {Label6,       Kind::Label,     Frame2,    180, 1380,  705,  255, 15, "スピード", kOnFrame},
    {HScroll1,     Kind::ScrollBar, Frame2,    990, 1290, 1905,  255,  2, "", kPlain,
     "スピード (ミリ秒)", nullptr, kSpeedRange},
    {Line1,        Kind::Line,      Frame2,     30, 1680, 2970, 1680, -1, "", kRule},
    {Command5Cang, Kind::Button,    Frame2,    120, 1800, 2745,  345,  4,
     "ペリモウインドウ　モード (&Z) →", kPlain},
    {Command1Min,  Kind::Button,    Frame2,    120, 2160, 1365,  345,  3, "最小化(&C)", kPlain},
    {Command2End,  Kind::Button,    Frame2,   1500, 2160, 1365,  345,  6, "終了(&X)", kPlain},
    {Command3Ver,  Kind::Button,    Frame2,    120, 2520, 2745,  255,  5, "バージョン情報 (&V)",
     kPlain},
    {Frame1,       Kind::Frame,     nullptr,    30, 2820, 2985, 1395,  0, "", kPlain,
     "バージョン情報欄"},
    {Picture1,     Kind::Picture,   Frame1,     60,  150, 1140, 1185, 10, "", kBordered,
     "ペリモのマーク", "about-mark"},
    {Picture2,     Kind::Picture,   Frame1,   1170,  150, 1785, 1125, 11, "", kPlain,
     "バージョン情報", "about-backdrop"},
    {Label3,       Kind::Label,     Picture2,  180,  180, 1425,  285, 12, "ペリモ", kAboutName},
    {Label4,       Kind::Label,     Picture2,  780,  450,  915,  255, 13, "Ｖｅｒ １.０",
     kAboutText},
    {Label5,       Kind::Label,     Picture2,  150,  690, 1515,  435, 14, "© 2026\nペリモ制作室",
     kAboutCredit},
};
// clang-format on

layout::Control control(const Row& row) {
    // Copies the numbers unchanged whatever the kind, so a line's end point still travels in width
    // and height.
    return {.name = row.name,
            .kind = row.kind,
            .parent = row.parent,
            .left = row.left,
            .top = row.top,
            .width = row.width,
            .height = row.height,
            .caption = row.caption,
            .background = row.look.background,
            .foreground = row.look.foreground,
            .border = row.look.border,
            .align = row.look.align,
            .font = row.look.font,
            .picture = row.picture,
            .tabIndex = row.tabIndex,
            .accessibleName = row.accessibleName,
            .scroll = row.scroll};
}

// One of the seven red click targets in the row above the speed bar.
layout::Control speedTargetRow(const ticker::SpeedTarget& target) {
    // The name must stay target.label, because the form looks the control up by it to attach the
    // click that sets the speed. Some targets have no caption, which leaves the accessible name as
    // their only text.
    return {.name = target.label,
            .kind = Kind::Label,
            .parent = Frame2,
            .left = target.left,
            .top = target.top,
            .width = target.width,
            .height = target.height,
            .caption = target.caption,
            .background = layout::kTransparent,
            .foreground = kRed,
            .align = target.centred ? Align::Centre : Align::Left,
            .font = kSerif825,
            .tabIndex = target.tabIndex,
            .accessibleName = target.accessibleName};
}

std::vector<layout::Control> form1Controls() {
    std::vector<layout::Control> controls;
    for (const Row& row : kRowsAboveSpeedTargets) {
        controls.push_back(control(row));
    }
    // These go in after Frame2, their parent, and below the later rows in the stack. A target
    // added to the ticker's table gets its control here without a row of its own.
    for (const ticker::SpeedTarget& target : ticker::kSpeedTargets) {
        controls.push_back(speedTargetRow(target));
    }
    for (const Row& row : kRowsBelowSpeedTargets) {
        controls.push_back(control(row));
    }
    return controls;
}

}  // namespace

const layout::Window& form1Layout() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The client height of 2880 ends just under Frame2's 2865, while Frame1 starts at 2820:
    // all but its top 60 is out of sight until the version button makes the window taller. Moving
    // either frame means matching this height and the two heights in the form.
    static const layout::Window window = {
        .title = ticker::kMainRestingTitle,
        .left = 7260,
        .top = 2445,
        .clientWidth = 3030,
        .clientHeight = 2880,
        .icon = "perimo",
        .font = {kGothic, 9},
        .controls = form1Controls(),
    };
    return window;
}
