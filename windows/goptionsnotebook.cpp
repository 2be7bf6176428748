/*
 * Builds the options notebook with five pages: the look of the tree, assistance for new relatives,
 * program switches, the date format and the user fields. Each control writes its setting back as
 * soon as it changes, through a signal connection, so the notebook has no OK step. Tree changes
 * are followed by refreshViews, and date changes repaint every visible top-level window. The first
 * three pages are laid into their canvas cells only after the user-field page exists, through the
 * deferred CellFilling callbacks. The busy state locks the date page and is passed on to the
 * user-field page.
 */
#include "windows/goptionsnotebook.h"

#include "controls/gcolorpalette.h"
#include "database/gdate.h"
#include "database/gmankind.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"
#include "tree/gmantree.h"
#include "tree/gtreemetrics.h"
#include "windows/fontdialogstyle.h"
#include "windows/gevents.h"
#include "windows/gpersoneditwindow.h"
#include "windows/gpersonlistwindow.h"
#include "windows/guserfieldpage.h"
#include "windows/programswitches.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

namespace {

// A titled group whose controls stand one under the other (pad 0, margin 4).
QGroupBox* groupOf(unsigned long id, const QString& title, QWidget* parent, int spacing = 0)
{
    auto* group = new QGroupBox(title, parent);
    setWindowId(group, id);
    // The layout belongs to the group; addToGroup relies on group->layout() being this
    // QVBoxLayout.
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(spacing);
    return group;
}

template <class Control>
Control* addToGroup(QGroupBox* group, Control* control, unsigned long id)
{
    setWindowId(control, id);
    // The layout makes the group the control's parent.
    group->layout()->addWidget(control);
    return control;
}

template <class Control>
Control* controlWithId(QWidget* parent, unsigned long id, const QString& label)
{
    auto* control = new Control(label, parent);
    setWindowId(control, id);
    return control;
}

// One check box of the assistance page: its window id, the text id of its label and its bit in the
// database's assist options.
struct AssistBox {
    unsigned long id;
    unsigned long textId;
    int bit;
};

// Note the order of the child's surname (0x08) and address (0x04).
constexpr AssistBox assistBoxes[] = {{31, 2740, 0x01}, {32, 2742, 0x02}, {33, 2744, 0x08}, {34, 2746, 0x04},
                                     {35, 2748, 0x10}, {36, 2750, 0x20}, {37, 2752, 0x40}};

// One check box of the switches page; an empty get and set mark a switch that is not available,
// and buildSwitchesPage shows that box disabled.
struct SwitchBox {
    unsigned long id;
    unsigned long textId;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

SwitchBox programSwitchBox(unsigned long id, unsigned long textId, GProgramSwitch GProgramSwitches::*which)
{
    // The member pointer picks one switch out of programSwitches(); an unavailable switch yields a
    // box with no getter and no setter.
    const GProgramSwitch& programSwitch = programSwitches().*which;
    if (!programSwitch.isAvailable())
        return {id, textId, {}, {}};
    // Captures copies of the switch's get and set, turning their number into a bool on reading and
    // back into 1 or 0 on writing.
    return {id, textId, [get = programSwitch.get] { return get() != 0; },
            [set = programSwitch.set](bool on) { set(on ? 1 : 0); }};
}

std::vector<SwitchBox> switchBoxes()
{
    // The order of this list is the order of the rows on the page; the entries built by
    // programSwitchBox may come out empty.
    return {
        {51, 2754, GPersonEditWindow::autoFocus, GPersonEditWindow::setAutoFocus},
        {52, 2756, GPersonEditWindow::relativePaths, GPersonEditWindow::setRelativePaths},
        programSwitchBox(53, 2757, &GProgramSwitches::backupOnSave),
        programSwitchBox(54, 2758, &GProgramSwitches::impPresOption),
        {55, 2759, GPersonEditWindow::isFloating, GPersonEditWindow::setFloating},
        {56, 2760, GPersonListWindow::isFloating, GPersonListWindow::setFloating},
        {57, 2761, GEvents::isFloating, GEvents::setFloating},
        {58, 2762, GPersonEditWindow::memoWordWrap, GPersonEditWindow::setMemoWordWrap},
        programSwitchBox(59, 2765, &GProgramSwitches::flatToolButtons),
    };
}

// One radio button of the date page: its window id, its label and the char it stores in the
// date-format global when it is chosen.
struct DateButton {
    unsigned long id;
    const char* label;
    char value;
};

constexpr DateButton orderButtons[] = {{61, "MM DD YYYY", 'M'}, {62, "DD MM YYYY", 'D'}, {63, "YYYY MM DD", 'Y'}};
constexpr DateButton separatorButtons[] = {{64, "  .  ", '.'}, {65, "  -  ", '-'}, {66, "  /  ", '/'}, {67, "  x  ", 'x'}};

// Shows the point size, a dot and the face name: a 10-point face named Helv shows as "10.Helv".
QString fontButtonText(const GTreeFont& font)
{
    return QString::number(font.pointSize) + QLatin1Char('.') + QString::fromStdString(font.faceName);
}

} // namespace

GOptionsNotebook::GOptionsNotebook(unsigned long windowId, QWidget* parent, QWidget* owner, GMankind& database)
    : GTabbedNotebook(windowId, parent), database(database)
{
    // Each build function appends its cell placements to cells instead of placing the controls at
    // once.
    CellFilling cells;
    QWidget* pages[] = {buildTreePage(cells), buildAssistPage(cells), buildSwitchesPage(cells), buildDatePage(),
                        nullptr};
    userFields = new GUserFieldPage(userFieldPageId, this, owner, database);
    pages[4] = userFields;
    // The empty rows and columns of the pages take the class-wide default cell size as it stands
    // when their cells are filled: the one the user-field page has just set.
    for (const auto& fill : cells)
        fill();

    // The tab bar takes the window's background colour, so the tabs match the pages.
    const QColor background = palette().color(QPalette::Window);
    QPalette tabColours = tabBar()->palette();
    tabColours.setColor(QPalette::Window, background);
    tabBar()->setPalette(tabColours);
    tabBar()->setMinimumSize(100, 30);

    // Page k gets the tab text tabTexts[k]; only the last page takes a different text for
    // addPage's third argument.
    const unsigned long tabTexts[] = {2700, 2702, 2704, 2703, 2706};
    for (int k = 0; k < pageCount; ++k)
        addPage(pages[k], text(tabTexts[k]), text(k == pageCount - 1 ? 2710 : 2708));
}

GOptionsNotebook::~GOptionsNotebook() = default;

QWidget* GOptionsNotebook::control(unsigned long id) const
{
    // Finds any descendant by its window id; for example, control(colourList) returns the colour
    // combo box.
    return childWithWindowId(this, id);
}

// ---- page 1: the look of the tree ---------------------------------------------------------------

QWidget* GOptionsNotebook::buildTreePage(CellFilling& cells)
{
    auto* page = new IMultiCellCanvas;
    setWindowId(page, treePage);

    QGroupBox* lines = groupOf(11, text(2712), page);
    auto* fanned = addToGroup(lines, new QRadioButton(text(2714)), fannedLinesButton);
    auto* bus = addToGroup(lines, new QRadioButton(text(2716)), busLinesButton);
    (GManTree::getLineStyle() == GTreeSettings::busLines ? bus : fanned)->setChecked(true);
    for (auto* button : {fanned, bus})
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            // Each handler tells by its button's window id which style it stands for. Both buttons
            // fire on a switch, but only the one turned on, and only when its style differs from
            // the current one, writes the style and refreshes.
            const std::uint8_t style = ::windowId(button) == busLinesButton ? GTreeSettings::busLines
                                                                            : GTreeSettings::fannedLines;
            if (on && GManTree::getLineStyle() != style) {
                GManTree::setLineStyle(style);
                refreshViews();
            }
        });

    QGroupBox* detail = groupOf(14, text(2718), page);
    const std::pair<unsigned long, std::uint8_t> detailBoxes[] = {
        {15, GTreeSettings::detailGivenNames}, {16, GTreeSettings::detailDates}, {17, GTreeSettings::detailSheet}};
    for (const auto& [id, bit] : detailBoxes) {
        // Box 17 has a fixed English label; boxes 15 and 16 use resource texts.
        const QString label = id == 17 ? QStringLiteral("Page border") : text(id == 15 ? 2720 : 2722);
        auto* box = addToGroup(detail, new QCheckBox(label), id);
        box->setChecked((GManTree::getDetailFlags() & bit) != 0);
        connect(box, &QCheckBox::toggled, this, [this, bit = bit](bool on) {
            // Passes the box's bit as the first argument when checked and as the second when
            // unchecked, leaving the other detail flags to setDetailFlags.
            GManTree::setDetailFlags(on ? bit : 0, on ? 0 : bit);
            refreshViews();
        });
    }

    QGroupBox* colourGroup = groupOf(18, text(2724), page, 2);
    colourGroup->layout()->setContentsMargins(2, 2, 2, 2);
    colours = addToGroup(colourGroup, new QComboBox, colourList);
    // Five colour handles 0..4 are listed, each stored as item data, with labels at every second
    // text id from 2726.
    for (int handle = 0; handle < 5; ++handle)
        colours->addItem(text(2726 + unsigned(handle) * 2), handle);
    colours->setMaxVisibleItems(7);
    // The palette sends its clicks as a command with paletteId, which command() handles.
    colourPalette = new GColorPalette(paletteId, colourGroup);
    colourGroup->layout()->addWidget(colourPalette);
    auto* defaults = addToGroup(colourGroup, new QPushButton(text(2736)), defaultColoursButton);
    defaults->setFocusPolicy(Qt::TabFocus);
    // The first item added is the current one, so the palette starts on the colour of handle 0.
    showChosenColour();
    connect(colours, &QComboBox::currentIndexChanged, this, [this] { showChosenColour(); });
    connect(defaults, &QPushButton::clicked, this, [this] { handleCommand(defaultColoursButton); });

    QGroupBox* fontGroup = groupOf(22, text(2738), page);
    font = addToGroup(fontGroup, new QPushButton, fontButton);
    font->setFocusPolicy(Qt::TabFocus);
    updateFontButton();
    connect(font, &QPushButton::clicked, this, [this] { handleCommand(fontButton); });

    // Captures by value, because the placements run later, from the constructor, after this
    // function has returned.
    cells.push_back([=] {
        page->addToCell(lines, 2, 2);
        page->addToCell(detail, 2, 3);
        page->addToCell(fontGroup, 2, 4);
        page->addToCell(colourGroup, 3, 2, 1, 3);
    });
    return page;
}

void GOptionsNotebook::showChosenColour()
{
    const int handle = colours->currentData().toInt();
    // The palette shows only the low 8 bits of the tree colour: a stored 0x1A05 selects palette
    // colour 0x05.
    colourPalette->setSelectedColor(GManTree::getTreeColor(handle) & 0xFF);
}

void GOptionsNotebook::updateFontButton()
{
    font->setText(fontButtonText(GManTree::getTreeFont()));
}

bool GOptionsNotebook::command(const ICommandEvent& event)
{
    // Only the palette's clicks travel as commands; the buttons call handleCommand themselves.
    return event.commandId() == paletteId && handleCommand(paletteId);
}

bool GOptionsNotebook::handleCommand(unsigned long id)
{
    switch (id) {
    case paletteId:
        // Stores the palette's choice for the handle picked in the combo box.
        GManTree::setTreeColor(colours->currentData().toInt(), std::uint8_t(colourPalette->selectedColor()));
        return true;
    case defaultColoursButton:
        // After a reset, the combo box goes back to the first handle and the palette shows that
        // handle's colour.
        GManTree::resetTreeColors();
        colours->setCurrentIndex(0);
        showChosenColour();
        return true;
    case fontButton:
        chooseTreeFont();
        return true;
    default:
        return false;
    }
}

void GOptionsNotebook::chooseTreeFont()
{
    const GTreeFont current = GManTree::getTreeFont();
    // The dialog shows the face the tree is drawn with (for a stored face that is not installed, the
    // one the font system matched for it, fixed-pitch for a fixed-pitch font), in its style of the
    // tree's weight and slant, so that OK without a change keeps the tree as it looks.
    const QFont stored = GTreeMetrics::fontOf(current).qFont();
    // Checked on the stored family before the dialog opens, to tell later whether the dialog's
    // face is the stored one or one the font system matched for it.
    const bool installed = QFontDatabase::hasFamily(stored.family());
    const QFont shown = FontDialogStyle::asDrawn(stored);
    QFontDialog dialog(shown, this);
    FontDialogStyle::keepWeightAndSlantAcrossFamilies(dialog);
    dialog.setWindowTitle(text(2764));
    // Lists only scalable fonts, in Qt's own dialog rather than the native one, which is where the
    // sample line edit is found by its object name.
    dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    // The sample follows the date format now in force.
    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setText(QStringLiteral("OrvanKin ") + QString::fromStdString(GDate(1, 3, 1996).asString()));
    // Cancel leaves the tree font unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    if (chosen.family() == shown.family() && chosen.pointSize() == shown.pointSize() &&
        chosen.bold() == shown.bold() && chosen.italic() == shown.italic())
        return;   // OK without a change: the tree keeps its font, its marks included
    GTreeFont changed = current;
    if (installed || chosen.family() != shown.family())
        changed.faceName = chosen.family().toStdString();   // else the stored name stays, for a machine that has it
    // A chosen size of 0 or less keeps the current point size.
    changed.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : current.pointSize;
    changed.bold = chosen.bold();
    changed.italic = chosen.italic();
    // The fixed-width flag is taken from how the chosen font draws, not from the stored value.
    changed.fixedWidth = IFont::drawsFixedPitch(chosen);
    GManTree::setTreeFont(changed);
    // The button's text follows the new font.
    updateFontButton();
}

// ---- page 2: assistance for new relatives --------------------------------------------------------

QWidget* GOptionsNotebook::buildAssistPage(CellFilling& cells)
{
    auto* page = new IMultiCellCanvas;
    setWindowId(page, assistPage);
    // The options are read once; after that, each box changes only its own bit in the database.
    const int options = database.getAssistOptions();
    int row = 2;
    for (const AssistBox& entry : assistBoxes) {
        auto* box = controlWithId<QCheckBox>(page, entry.id, text(entry.textId));
        box->setChecked((options & entry.bit) != 0);
        connect(box, &QCheckBox::toggled, this, [this, bit = entry.bit](bool on) {
            // Checking a box passes its bit first and unchecking passes it second: unchecking box
            // 33 passes 0 and 0x08.
            database.changeAssistOptions(on ? bit : 0, on ? 0 : bit);
        });
        // row is copied into each placement, so the seven boxes land in rows 2 to 8 of column 2.
        cells.push_back([=] { page->addToCell(box, 2, row); });
        ++row;
    }
    return page;
}

// ---- page 3: window and behaviour switches -------------------------------------------------------

QWidget* GOptionsNotebook::buildSwitchesPage(CellFilling& cells)
{
    auto* page = new IMultiCellCanvas;
    setWindowId(page, switchesPage);
    int row = 2;
    // switchBoxes() returns a temporary vector that lives until the loop ends.
    for (SwitchBox& entry : switchBoxes()) {
        auto* box = controlWithId<QCheckBox>(page, entry.id, text(entry.textId));
        if (entry.get) {
            box->setChecked(entry.get());
            // The setter is captured by copy, because entry goes away with the vector after the
            // loop.
            connect(box, &QCheckBox::toggled, this, [set = entry.set](bool on) { set(on); });
        } else {
            box->setEnabled(false);      // the program did not link this switch in
        }
        // Each box spans two columns; the nine switches take rows 2 to 10.
        cells.push_back([=] { page->addToCell(box, 2, row, 2, 1); });
        ++row;
    }
    return page;
}

// ---- page 4: date display format -----------------------------------------------------------------

QWidget* GOptionsNotebook::buildDatePage()
{
    auto* group = new QGroupBox(text(2763));
    setWindowId(group, datePage);
    // Kept so that setBusy and clearBusy can lock the whole date page.
    dateFormat = group;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);

    // Adds one exclusive group of radio buttons, checks the one whose value matches the current
    // setting (or else the fallback's button) and makes each button write its value into the
    // global.
    const auto addButtons = [&](const auto& buttons, char current, char fallback, std::atomic<char>& global) {
        auto* buttonGroup = new QButtonGroup(group);
        std::vector<QRadioButton*> made;
        int chosen = -1;
        for (const DateButton& entry : buttons) {
            made.push_back(controlWithId<QRadioButton>(group, entry.id, QString::fromLatin1(entry.label)));
            buttonGroup->addButton(made.back());
            layout->addWidget(made.back());
            // A match with the current value overrides the fallback; if the setting matches no
            // button, the fallback is checked, so a date order of 'Q' checks DD MM YYYY.
            if (entry.value == current || (chosen < 0 && entry.value == fallback))
                chosen = int(made.size()) - 1;
        }
        made[std::size_t(chosen)]->setChecked(true);
        for (std::size_t k = 0; k < made.size(); ++k)
            connect(made[k], &QRadioButton::toggled, this, [this, &global, value = buttons[k].value](bool on) {
                if (!on)
                    return;
                global = value;
                dateFormatChanged();
            });
    };
    addButtons(orderButtons, dateOrder, 'D', dateOrder);
    // A gap separates the order buttons from the separator buttons in the same column.
    layout->addSpacing(8);
    addButtons(separatorButtons, dateSeparator, '.', dateSeparator);
    layout->addStretch(1);
    return group;
}

void GOptionsNotebook::refreshViews()
{
    // Either view may be absent; only the views that exist are rebuilt or refreshed.
    if (treeView)
        treeView->rebuild();
    if (personEditWindow)
        personEditWindow->refresh();
}

void GOptionsNotebook::dateFormatChanged()
{
    refreshViews();
    // Every visible top-level window is repainted, so dates drawn anywhere take the new format.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->update();
}

// ---- turning and the busy state ------------------------------------------------------------------

void GOptionsNotebook::trace(const std::string& piece)
{
    // Flushed at once: a script's output window may be reading standard output.
    std::fputs(piece.c_str(), stdout);
    std::fflush(stdout);
}

void GOptionsNotebook::turnToPage(std::int16_t n)
{
    // The request is traced before any check, so a page number that is refused is still reported.
    trace("Turn to " + std::to_string(n) + ",");
    // Both a request for page 4 and one for page 5 open page 5, the user-field page.
    if (n == 4)
        n = 5;                           // the date format page is not reached this way
    // For zero, a negative number or a number past the last page, nothing more is traced and the
    // page stays as it is.
    if (n <= 0 || n > count())
        return;
    trace("Start:");
    // Traces one dot for each page before the target: page 3 traces two dots.
    for (int i = 1; i < n; ++i)
        trace(".");
    trace("Turn!");
    // Pages are numbered from 1, while tab indices start at 0.
    setCurrentIndex(n - 1);
    trace("Done!");
}

void GOptionsNotebook::setBusy()
{
    // Only the date page and the user-field page are locked while busy; the tree, assistance and
    // switches pages stay usable.
    dateFormat->setEnabled(false);
    userFields->setBusy();
}

void GOptionsNotebook::clearBusy()
{
    dateFormat->setEnabled(true);
    userFields->clearBusy();
}
