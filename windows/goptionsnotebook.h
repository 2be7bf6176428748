#pragma once

#include "controls/gtabbednotebook.h"
#include "platform/gui/icommandhandler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GColorPalette;
class GMankind;
class GUserFieldPage;
class QComboBox;
class QPushButton;
class QWidget;

// The client of the settings window: five pages on which the user changes the look of the tree,
// the assistance for new relatives, the window and behaviour switches, the date format and the
// user-field definitions. It keeps no settings of its own: every control shows the value of the
// module that owns it, read when the notebook is built, and hands each change to that module's
// setter at once. The owners store the values with their own savers at the end of the run.
//
// While the program is busy the date format page and the user-field commands are disabled: a job
// or script thread may be reading what they change. GUI thread only.
class GOptionsNotebook : public GTabbedNotebook, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr int pageCount = 5;
    // Window ids of the controls that act (the page tables give the rest).
    static constexpr unsigned long treePage = 10;
    static constexpr unsigned long fannedLinesButton = 12;
    static constexpr unsigned long busLinesButton = 13;
    static constexpr unsigned long colourList = 19;
    static constexpr unsigned long paletteId = 20;
    static constexpr unsigned long defaultColoursButton = 21;
    static constexpr unsigned long fontButton = 23;
    static constexpr unsigned long assistPage = 30;
    static constexpr unsigned long switchesPage = 50;
    static constexpr unsigned long datePage = 60;
    static constexpr unsigned long userFieldPageId = 70;

    // `owner` owns the dialogs that the user-field page opens (the settings window).
    GOptionsNotebook(unsigned long windowId, QWidget* parent, QWidget* owner, GMankind& database);
    ~GOptionsNotebook() override;

    // Turns to page n (1 to 5; a request for 4 shows page 5) and traces the steps on standard output.
    void turnToPage(std::int16_t n);

    // Writes a piece of the page-turning trace to standard output at once, without a line end.
    static void trace(const std::string& piece);

    // The palette (20), default colours (21) and tree font (23); false for any other command.
    bool handleCommand(unsigned long id);
    bool command(const ICommandEvent& event) override;

    void setBusy();
    void clearBusy();

    // The control with this window id, or null.
    QWidget* control(unsigned long id) const;
    GUserFieldPage* userFieldPage() const { return userFields; }

private:
    // The pages build their controls at once and leave the filling of their cells to the caller
    // (see the constructor).
    using CellFilling = std::vector<std::function<void()>>;
    QWidget* buildTreePage(CellFilling& cells);
    QWidget* buildAssistPage(CellFilling& cells);
    QWidget* buildSwitchesPage(CellFilling& cells);
    QWidget* buildDatePage();

    // Shows the palette on the colour of the item chosen in the colour list.
    void showChosenColour();
    void chooseTreeFont();
    void updateFontButton();
    // The tree and an open person edit window draw again after a change of line style, detail or
    // date format.
    void refreshViews();
    // Besides those, every other open window: lists, editors and date fields draw their dates in
    // the format of the moment they paint.
    void dateFormatChanged();

    GMankind& database;
    QComboBox* colours = nullptr;
    GColorPalette* colourPalette = nullptr;
    QPushButton* font = nullptr;
    QWidget* dateFormat = nullptr;
    GUserFieldPage* userFields = nullptr;
};
