#include "windows/goptionsnotebook.h"

#include "controls/gcolorpalette.h"
#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/istandardcolors.h"
#include "tests/controls/dateformatscope.h"
#include "tests/support/dialoganswer.h"
#include "tests/windows/listwindowsfixture.h"
#include "tree/gmantree.h"
#include "tree/gtreemetrics.h"
#include "tree/gtreecanvas.h"
#include "windows/gpersoneditwindow.h"
#include "windows/editsettings.h"
#include "windows/eventssettings.h"
#include "windows/gevents.h"
#include "windows/guserfieldpage.h"
#include "windows/programswitches.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

class OptionsNotebookTest : public ::testing::Test {
protected:
    OptionsNotebookTest() { GTreeSettings::restoreDefaults(); }
    ~OptionsNotebookTest() override
    {
        notebook.reset();
        tree.reset();
        GTreeSettings::restoreDefaults();
        IMultiCellCanvas::setDefaultCell(defaultCell);
        assistOptions = 0;
        programSwitches() = {};
        eventsSettings = GEventsSettings{};
        editSettings = GEditSettings{};
    }

    GOptionsNotebook& build()
    {
        notebook = std::make_unique<GOptionsNotebook>(1, nullptr, nullptr, *database);
        return *notebook;
    }
    template <class Control>
    Control* control(unsigned long id)
    {
        auto* found = qobject_cast<Control*>(notebook->control(id));
        EXPECT_NE(found, nullptr) << "no control " << id;
        return found;
    }
    // A click as the user gives it, on a control of a page that need not be on top.
    void click(unsigned long id) { control<QAbstractButton>(id)->click(); }

    const ISize defaultCell = IMultiCellCanvas::defaultCell();   // the class-wide one, which tests change
    std::unique_ptr<GMankind> database = makeDatabase({TestPerson("Adam")});
    std::unique_ptr<GManTree> tree;
    std::unique_ptr<GOptionsNotebook> notebook;
};

std::string capturedTurn(GOptionsNotebook& notebook, std::int16_t page)
{
    testing::internal::CaptureStdout();
    notebook.turnToPage(page);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST_F(OptionsNotebookTest, FivePagesWithTheirTabAndStatusTexts)
{
    build();
    ASSERT_EQ(notebook->count(), 5);
    const char* tabs[] = {"Tree", "New relatives", "Behaviour", "Date format", "User fields"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(notebook->tabText(k).toStdString(), tabs[k]);
        EXPECT_EQ(notebook->statusText(k).toStdString(), loadText(k == 4 ? 2710 : 2708)) << k;
    }
    EXPECT_EQ(notebook->page(4), notebook->userFieldPage());
    EXPECT_TRUE(notebook->statusLine(0)->isVisibleTo(notebook->widget(0)));
}

TEST_F(OptionsNotebookTest, TheTreePageShowsAndSetsLineStyleDetailAndColours)
{
    GTreeSettings::setLineStyle(GTreeSettings::fannedLines);
    GTreeSettings::setDetailFlags(7, 7);
    build();
    EXPECT_TRUE(control<QRadioButton>(GOptionsNotebook::fannedLinesButton)->isChecked());
    click(GOptionsNotebook::fannedLinesButton);                     // already chosen: nothing
    EXPECT_EQ(GManTree::getLineStyle(), GTreeSettings::fannedLines);
    click(GOptionsNotebook::busLinesButton);
    EXPECT_EQ(GManTree::getLineStyle(), GTreeSettings::busLines);
    EXPECT_FALSE(control<QRadioButton>(GOptionsNotebook::fannedLinesButton)->isChecked());

    click(17);                                                      // page border off: only bit 4
    EXPECT_EQ(GManTree::getDetailFlags(), 3);
    click(15);
    EXPECT_EQ(GManTree::getDetailFlags(), 2);

    // Choosing the box colour only moves the palette's frame; a palette click then sets that colour.
    GTreeSettings::setTreeColor(GTreeSettings::boxesColor, 9);
    auto* colours = control<QComboBox>(GOptionsNotebook::colourList);
    auto* palette = control<GColorPalette>(GOptionsNotebook::paletteId);
    EXPECT_EQ(palette->selectedColor(), 0);
    colours->setCurrentIndex(2);
    EXPECT_EQ(palette->selectedColor(), 9);
    const GTreeSettingsValues before = GTreeSettings::values();
    palette->setSelectedColor(4);
    EXPECT_TRUE(sendCommand(palette, GOptionsNotebook::paletteId));   // as a click on a cell sends it
    GTreeSettingsValues expected = before;
    expected.colors[GTreeSettings::boxesColor] = 4;
    EXPECT_EQ(GTreeSettings::values(), expected);

    click(GOptionsNotebook::defaultColoursButton);
    EXPECT_EQ(colours->currentIndex(), 0);
    EXPECT_EQ(palette->selectedColor(), 0);
    EXPECT_EQ(GManTree::getTreeColor(GTreeSettings::boxesColor), 13);
    EXPECT_EQ(control<QPushButton>(GOptionsNotebook::fontButton)->text().toStdString(), "10.Times New Roman");
}

TEST_F(OptionsNotebookTest, AColourClickRepaintsTheTreeInTheNewColour)
{
    tree = std::make_unique<GManTree>(nullptr, *database);
    tree->resize(300, 200);
    tree->show();
    processEvents();
    build();
    notebook->show();
    processEvents();
    control<QComboBox>(GOptionsNotebook::colourList)->setCurrentIndex(0);   // background
    auto* palette = control<GColorPalette>(GOptionsNotebook::paletteId);
    QTest::mouseClick(palette->childAt(palette->cellRect(9).center()), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(GManTree::getTreeColor(GTreeSettings::backgroundColor), 9);
    const QImage image = tree->canvas()->grab().toImage();
    EXPECT_GT(pixelsOfColour(image, image.rect(), *IStandardColors::color(9)), 100);   // the box's inside
}

TEST_F(OptionsNotebookTest, TheFontDialogShowsADateInTheCurrentFormatAndSetsTheTreeFont)
{
    DateFormatScope format('Y', '-');
    build();
    {
        DialogAnswer<QFontDialog> cancel([](QFontDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), loadText(2764));
            auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
            ASSERT_NE(sample, nullptr);
            EXPECT_EQ(sample->text().toStdString(), "OrvanKin  1996-03-01");
            dialog.reject();
        });
        click(GOptionsNotebook::fontButton);
    }
    EXPECT_EQ(GManTree::getTreeFont(), GTreeFont{});
    // The stored face is not installed: the dialog offers the face the tree is drawn with, and OK
    // without a change leaves the tree font as it was.
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Times New Roman")));
    const QString drawn = QFontInfo(QFont(QStringLiteral("Times New Roman"))).family();
    {
        DialogAnswer<QFontDialog> unchanged([&](QFontDialog& dialog) {
            EXPECT_EQ(dialog.currentFont().family().toStdString(), drawn.toStdString());
            EXPECT_EQ(dialog.currentFont().pointSize(), 10);
            dialog.accept();
        });
        click(GOptionsNotebook::fontButton);
    }
    EXPECT_EQ(GManTree::getTreeFont(), GTreeFont{});
    // A fixed-pitch face that is neither installed nor substituted: the tree draws it with a
    // fixed-pitch face, which the dialog offers; OK without a change keeps the tree's font.
    GTreeFont missingFixed;
    missingFixed.faceName = "Orvan Typewriter";
    missingFixed.pointSize = 11;
    missingFixed.fixedWidth = true;
    GManTree::setTreeFont(missingFixed);
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Orvan Typewriter")));
    // Fixed pitch as the face draws: fontconfig marks some monospaced faces (Noto Sans Mono) as
    // proportional.
    const QFont treeDraws = GTreeMetrics::fontOf(missingFixed).qFont();
    ASSERT_TRUE(IFont::drawsFixedPitch(treeDraws));
    const QString monospaced = QFontInfo(treeDraws).family();
    {
        DialogAnswer<QFontDialog> unchanged([&](QFontDialog& dialog) {
            EXPECT_EQ(dialog.currentFont().family().toStdString(), monospaced.toStdString());
            EXPECT_TRUE(IFont::drawsFixedPitch(dialog.currentFont()));
            dialog.accept();
        });
        click(GOptionsNotebook::fontButton);
    }
    EXPECT_EQ(GManTree::getTreeFont(), missingFixed);
    {
        DialogAnswer<QFontDialog> choose([&](QFontDialog& dialog) {
            dialog.setCurrentFont(QFont(monospaced, 13));
            dialog.accept();
        });
        click(GOptionsNotebook::fontButton);
    }
    EXPECT_EQ(GManTree::getTreeFont().faceName, "Orvan Typewriter") << "the face shown for it, at another size";
    EXPECT_EQ(GManTree::getTreeFont().pointSize, 13);
    EXPECT_TRUE(GManTree::getTreeFont().fixedWidth) << "the monospaced face the system offers";
    {
        DialogAnswer<QFontDialog> choose([](QFontDialog& dialog) {
            dialog.setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 14));
            dialog.accept();
        });
        click(GOptionsNotebook::fontButton);
    }
    EXPECT_EQ(GManTree::getTreeFont().faceName, "DejaVu Sans");
    EXPECT_EQ(GManTree::getTreeFont().pointSize, 14);
    EXPECT_FALSE(GManTree::getTreeFont().fixedWidth);
    EXPECT_EQ(control<QPushButton>(GOptionsNotebook::fontButton)->text().toStdString(), "14.DejaVu Sans");
}

// Beside the font itself, where the test framework's printing finds it.
static void PrintTo(const GTreeFont& font, std::ostream* out)
{
    *out << font.faceName << " " << font.pointSize << (font.bold ? " bold" : "") << (font.italic ? " italic" : "")
         << (font.fixedWidth ? " fixed" : "");
}

namespace {

// The list of the font dialog that offers this entry (a family, a style), scrolled to show it, and
// the entry's row; null when no list offers it.
std::pair<QListView*, QModelIndex> listOffering(QFontDialog& dialog, const QString& entry)
{
    for (QListView* list : dialog.findChildren<QListView*>()) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
        if (!found.isEmpty()) {
            list->scrollTo(found.front());
            return {list, found.front()};
        }
    }
    return {nullptr, QModelIndex()};
}

// A click on the entry (a family, a style) as the user gives it; then the dialog has its turn.
void clickEntry(QFontDialog& dialog, const QString& entry)
{
    const auto [list, row] = listOffering(dialog, entry);
    ASSERT_NE(list, nullptr) << entry.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QCoreApplication::processEvents();
}

// A family of two upright styles, Book and Bold, and no slanted one: DejaVu Sans Mono's upright
// faces under a name of their own.
QString uprightOnlyFamily()
{
    static const QString family = [] {
        const auto utf16 = [](const QString& text) {
            QByteArray bytes;
            for (const QChar c : text)
                bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
            return bytes;
        };
        // As long as the name it replaces, so that no table of the font moves.
        const QString from = QStringLiteral("DejaVu Sans Mono"), to = QStringLiteral("Orvan Trial Mono");
        for (const char* face : {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}) {
            QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(face));
            if (!file.open(QIODevice::ReadOnly))
                return QString();
            QByteArray data = file.readAll();
            data.replace(utf16(from), utf16(to)).replace(from.toLatin1(), to.toLatin1());
            if (QFontDatabase::addApplicationFontFromData(data) < 0)
                return QString();
        }
        return to;
    }();
    return family;
}

} // namespace

// Faces call their upright style "Regular", "Book" or otherwise: the dialog opens on the tree's own
// weight and slant whatever the names, so OK without a change changes nothing, and a family the
// user picks comes with the weight and slant shown before.
TEST_F(OptionsNotebookTest, TheFontDialogKeepsTheWeightAndSlantWhateverTheFaceCallsItsStyles)
{
    build();
    struct Stored {
        const char* face;
        bool bold;
        bool italic;
    };
    for (const Stored& stored : {Stored{"DejaVu Sans", false, false}, Stored{"DejaVu Sans Mono", false, false},
                                 Stored{"DejaVu Sans", true, false}, Stored{"DejaVu Sans Mono", false, true},
                                 Stored{"DejaVu Serif", false, false}, Stored{"Liberation Sans", false, false}}) {
        SCOPED_TRACE(std::string(stored.face) + (stored.bold ? " bold" : "") + (stored.italic ? " italic" : ""));
        ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(stored.face)));
        GTreeFont font;
        font.faceName = stored.face;
        font.bold = stored.bold;
        font.italic = stored.italic;
        GManTree::setTreeFont(font);
        {
            DialogAnswer<QFontDialog> unchanged([&](QFontDialog& dialog) {
                EXPECT_EQ(dialog.currentFont().family().toStdString(), stored.face);
                EXPECT_EQ(dialog.currentFont().bold(), stored.bold);
                EXPECT_EQ(dialog.currentFont().italic(), stored.italic);
                dialog.accept();
            });
            click(GOptionsNotebook::fontButton);
        }
        EXPECT_EQ(GManTree::getTreeFont(), font);
    }

    GTreeFont upright;
    upright.faceName = "Liberation Sans";
    GManTree::setTreeFont(upright);
    for (const char* picked : {"DejaVu Sans Mono", "DejaVu Sans", "Liberation Serif", "DejaVu Serif"}) {
        SCOPED_TRACE(picked);
        {
            DialogAnswer<QFontDialog> pick([&](QFontDialog& dialog) {
                clickEntry(dialog, QString::fromLatin1(picked));
                EXPECT_EQ(dialog.currentFont().family().toStdString(), picked);
                EXPECT_FALSE(dialog.currentFont().italic());
                EXPECT_FALSE(dialog.currentFont().bold());
                dialog.accept();
            });
            click(GOptionsNotebook::fontButton);
        }
        EXPECT_EQ(GManTree::getTreeFont().faceName, picked);
        EXPECT_FALSE(GManTree::getTreeFont().italic);
        EXPECT_FALSE(GManTree::getTreeFont().bold);
    }
}

// A family that lacks the weight and slant shown comes with its nearest style, and whatever style
// the user then clicks stays: it is the weight and slant the next family picked comes with.
TEST_F(OptionsNotebookTest, TheFontDialogKeepsTheStyleTheUserClicksInAFamilyWithoutTheShownOne)
{
    const QString uprightOnly = uprightOnlyFamily();
    ASSERT_FALSE(uprightOnly.isEmpty()) << "DejaVu Sans Mono is not installed";
    build();
    GTreeFont font;
    font.faceName = "Liberation Sans";
    font.italic = true;
    GManTree::setTreeFont(font);
    {
        DialogAnswer<QFontDialog> pick([&](QFontDialog& dialog) {
            clickEntry(dialog, uprightOnly);
            EXPECT_EQ(dialog.currentFont().family(), uprightOnly);
            EXPECT_FALSE(dialog.currentFont().bold()) << "the nearest style to an upright regular one";
            clickEntry(dialog, QStringLiteral("Bold"));
            EXPECT_TRUE(dialog.currentFont().bold()) << "the style clicked";
            clickEntry(dialog, QStringLiteral("Bold"));
            EXPECT_TRUE(dialog.currentFont().bold()) << "the style clicked again";
            clickEntry(dialog, QStringLiteral("Book"));
            EXPECT_FALSE(dialog.currentFont().bold()) << "the style clicked";
            clickEntry(dialog, QStringLiteral("Bold"));
            clickEntry(dialog, QStringLiteral("Liberation Serif"));
            EXPECT_TRUE(dialog.currentFont().bold()) << "the family picked after a click on Bold";
            EXPECT_FALSE(dialog.currentFont().italic());
            dialog.accept();
        });
        click(GOptionsNotebook::fontButton);
    }
    EXPECT_EQ(GManTree::getTreeFont().faceName, "Liberation Serif");
    EXPECT_TRUE(GManTree::getTreeFont().bold);
    EXPECT_FALSE(GManTree::getTreeFont().italic);
}

// Setting the style rebuilds the dialog's list of families: the arrow keys still go through it one
// family at a time, each in its style nearest to the weight and slant chosen (families after DejaVu
// Serif call their upright style "Regular", not "Book").
TEST_F(OptionsNotebookTest, TheArrowKeysGoThroughTheFamiliesOneAtATimeInTheWeightAndSlantChosen)
{
    build();
    GTreeFont font;
    font.faceName = "DejaVu Serif";
    GManTree::setTreeFont(font);
    const auto offersUpright = [](const QString& family) {
        const QStringList styles = QFontDatabase::styles(family);
        return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
            const QFont face = QFontDatabase::font(family, style, 10);
            return !face.bold() && !face.italic();
        });
    };
    DialogAnswer<QFontDialog> browse([&](QFontDialog& dialog) {
        const auto [families, row] = listOffering(dialog, QStringLiteral("DejaVu Serif"));
        ASSERT_NE(families, nullptr);
        families->setFocus();
        for (int step = 1; step <= 4 && row.row() + step < families->model()->rowCount(); ++step) {
            QTest::keyClick(families, Qt::Key_Down);
            QCoreApplication::processEvents();
            const QString family = families->model()->index(row.row() + step, 0).data().toString();
            SCOPED_TRACE(family.toStdString());
            EXPECT_EQ(families->currentIndex().row(), row.row() + step);
            EXPECT_EQ(dialog.currentFont().family(), family);
            if (offersUpright(family)) {
                EXPECT_FALSE(dialog.currentFont().bold() || dialog.currentFont().italic());
            }
        }
        dialog.reject();
    });
    click(GOptionsNotebook::fontButton);
}

// The pages' empty rows and columns are 4 by 4, the default cell size the user-field page sets while
// the notebook is built, whatever another window set before and whatever one sets after.
TEST_F(OptionsNotebookTest, ThePagesMarginsAreTheUserFieldPagesDefaultCells)
{
    IMultiCellCanvas::setDefaultCell({9, 9});
    build();
    IMultiCellCanvas::setDefaultCell({3, 2});
    notebook->show();
    const std::pair<int, unsigned long> firstControls[] = {{0, 11}, {1, 31}, {2, 51}};
    for (const auto& [index, first] : firstControls) {
        // The page itself on top (a page with a status text sits in a frame of its own), laid out in
        // the room the notebook gives it; then the layouts its showing asked for run their course.
        notebook->setCurrentIndex(index);
        ASSERT_TRUE(notebook->page(index)->isVisible()) << index;
        for (int round = 0; round < 10; ++round)
            QCoreApplication::processEvents();
        QWidget* shown = notebook->control(first);
        ASSERT_NE(shown, nullptr) << first;
        EXPECT_EQ(std::make_pair(shown->x(), shown->y()), std::make_pair(4, 4)) << index;
    }
}

TEST_F(OptionsNotebookTest, AssistanceBoxesSetTheirOwnBits)
{
    database->changeAssistOptions(0x7F, 0);
    build();
    for (unsigned long id = 31; id <= 37; ++id)
        EXPECT_TRUE(control<QCheckBox>(id)->isChecked()) << id;
    click(33);                                                      // the child's surname
    EXPECT_EQ(database->getAssistOptions(), 0x7F & ~0x08);
    click(34);                                                      // the child's address
    EXPECT_EQ(database->getAssistOptions(), 0x7F & ~0x0C);
    click(33);
    EXPECT_EQ(database->getAssistOptions(), 0x7F & ~0x04);
}

TEST_F(OptionsNotebookTest, SwitchesReachTheirModulesAndTheShellsSwitches)
{
    int backup = 1;
    programSwitches().backupOnSave = {[&] { return backup; }, [&](int value) { backup = value; }};
    build();
    EXPECT_TRUE(control<QCheckBox>(53)->isChecked());
    click(53);
    EXPECT_EQ(backup, 0);
    // The shell linked no IMPPRES or BLB switch in: their boxes are shown disabled, never dead.
    EXPECT_FALSE(control<QCheckBox>(54)->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(59)->isEnabled());

    EXPECT_FALSE(GEvents::isFloating());
    click(57);
    EXPECT_TRUE(GEvents::isFloating());
    click(58);
    EXPECT_TRUE(GPersonEditWindow::memoWordWrap());
    click(55);
    EXPECT_TRUE(GPersonEditWindow::isFloating());
}

TEST_F(OptionsNotebookTest, TheDateFormatPageSetsOrderAndSeparator)
{
    struct Case {
        char order;
        char separator;
        unsigned long orderButton;
        unsigned long separatorButton;
    };
    // Letters the page does not offer show its defaults.
    for (const Case& shown : {Case{'M', '/', 61, 66}, Case{'Y', 'x', 63, 67}, Case{'Q', ',', 62, 64}}) {
        DateFormatScope format(shown.order, shown.separator);
        build();
        EXPECT_TRUE(control<QRadioButton>(shown.orderButton)->isChecked()) << shown.order;
        EXPECT_TRUE(control<QRadioButton>(shown.separatorButton)->isChecked()) << shown.separator;
    }
    DateFormatScope format('M', '.');
    build();
    click(62);
    click(67);
    EXPECT_EQ(GDate(1, 3, 1996).asString(), " 01x03x1996");
    EXPECT_FALSE(control<QRadioButton>(61)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(64)->isChecked());
}

TEST_F(OptionsNotebookTest, TurningTracesEachStepAndPageFourShowsTheUserFields)
{
    build();
    EXPECT_EQ(capturedTurn(*notebook, 4), "Turn to 4,Start:....Turn!Done!");
    EXPECT_EQ(notebook->currentIndex(), 4);
    EXPECT_EQ(capturedTurn(*notebook, 1), "Turn to 1,Start:Turn!Done!");
    EXPECT_EQ(notebook->currentIndex(), 0);
    for (std::int16_t outside : {0, -3, 6}) {
        EXPECT_EQ(capturedTurn(*notebook, outside), "Turn to " + std::to_string(outside) + ",");
        EXPECT_EQ(notebook->currentIndex(), 0);
    }
}

TEST_F(OptionsNotebookTest, WhileBusyTheDateFormatAndTheUserFieldCommandsAreDisabled)
{
    database->addUserField("Height", 3);
    build();
    GUserFieldPage* page = notebook->userFieldPage();
    notebook->setBusy();
    EXPECT_FALSE(control<QRadioButton>(61)->isEnabled());
    for (QPushButton* button : {page->addButton(), page->editButton(), page->deleteButton()})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(31)->isEnabled());               // the other pages stay usable
    notebook->clearBusy();
    EXPECT_TRUE(control<QRadioButton>(61)->isEnabled());
    for (QPushButton* button : {page->addButton(), page->editButton(), page->deleteButton()})
        EXPECT_TRUE(button->isEnabled());
}
