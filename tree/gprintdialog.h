#pragma once

#include "tree/gprintgeometry.h"

#include <QDialog>

#include <map>

class GPrinter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The modal dialog in which the user chooses the print queue and how large the tree is printed: by a
// scale from 1 to 4, or by the pages across and down that the chart must fill. It shows the paper
// size and resolution of the chosen printer and opens the driver's job properties.
//
// The dialog keeps no state of its own: every change goes straight into the printer object, which
// keeps it for the job and the next time the dialog opens; Cancel undoes nothing.
class GPrintDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int printResult = 1;
    static constexpr int cancelResult = 2;

    // Builds the dialog, centred over the owner, and fills the queue list by selecting every queue
    // once (a queue that cannot be measured is reported then); the printer's selection stays.
    GPrintDialog(QWidget* owner, GPrinter& printer);

    // Shows the printer object's state in the controls.
    void refresh();
    // 1 for Print, 2 for Cancel (also Esc and closing the frame).
    int showModally();

    QComboBox* queueList() const { return queues; }
    QLabel* paperWidthText() const { return paperWidth; }
    QLabel* paperHeightText() const { return paperHeight; }
    QLabel* horizontalResolutionText() const { return resolutionX; }
    QLabel* verticalResolutionText() const { return resolutionY; }
    QCheckBox* fitToPagesBox() const { return fitToPages; }
    QLineEdit* pagesAcrossField() const { return pagesAcross; }
    QLineEdit* pagesDownField() const { return pagesDown; }
    QLabel* scaleText() const { return scaleShown; }
    QSlider* scaleSlider() const { return slider; }
    QPushButton* printButton() const { return print; }
    QPushButton* propertiesButton() const { return properties; }
    QPushButton* cancelButton() const { return cancel; }

    // Paper extents (tenths of a millimetre) as the dialog shows them in centimetres: 2969 as "29,69".
    static QString centimetres(int tenthsOfMillimetre);
    // The scale text: "x3  " in scale mode, "x-  " in page mode.
    static QString scaleLabel(bool scaleMode, double scale);

protected:
    void reject() override;

private:
    void buildControls();
    void fillQueueList();
    void handleCommand(unsigned long id);
    void handleSelection(QObject* source);
    void handleEdit(QObject* source);
    void showPageMode(bool pageMode);
    void selectChosenQueue();

    GPrinter& printer;
    // The capabilities of each queue measured while the dialog is open: coming back to a queue does
    // not ask its printer again; changing its job properties does.
    std::map<int, GDeviceCaps> measured;
    // The queue last chosen: one that could not be measured is asked again only when it is chosen
    // anew, not on every keystroke, so its failure is reported once each time.
    int chosenQueue = 0;

    QComboBox* queues = nullptr;
    QLabel* paperWidth = nullptr;
    QLabel* paperHeight = nullptr;
    QLabel* resolutionX = nullptr;
    QLabel* resolutionY = nullptr;
    QCheckBox* fitToPages = nullptr;
    QLineEdit* pagesAcross = nullptr;
    QLineEdit* pagesDown = nullptr;
    QLabel* scaleShown = nullptr;
    QSlider* slider = nullptr;
    QPushButton* print = nullptr;
    QPushButton* properties = nullptr;
    QPushButton* cancel = nullptr;
};
