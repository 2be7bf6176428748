/*
 * Builds the print dialog's controls on a cell grid and keeps them in step with the printer
 * object. The constructor lays out the controls, connects each signal to handleSelection,
 * handleEdit or handleCommand, and then fills the queue list. Every handler writes into the
 * printer and then calls refresh, which blocks the controls' signals, selects the chosen queue and
 * rewrites every field from the printer's state. The measured map caches each queue's capabilities
 * so that switching back to a queue opens no device, and chosenQueue keeps a failing queue from
 * being opened again on every refresh.
 */
#include "tree/gprintdialog.h"

#include "controls/gfieldcolouring.h"
#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "tree/gprinter.h"
#include "tree/gprintgeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr unsigned long frameId = 152;
constexpr unsigned long canvasId = 153;
constexpr unsigned long printId = 232;
constexpr unsigned long propertiesId = 233;
constexpr unsigned long cancelId = 234;
// The slider's ticks 0 to 3 stand for the scales 1 to highestScale: handleEdit adds one to the
// tick, and refresh subtracts one from the scale.
constexpr int highestScale = 4;


// Given a width, the label is at least that many average characters wide and right-aligned, as the
// paper and resolution numbers are; without one it keeps its natural size.
QLabel* staticText(QWidget* parent, unsigned long id, const QString& shown, int widthInChars = 0)
{
    auto* label = new QLabel(shown, parent);
    setWindowId(label, id);
    if (widthInChars > 0) {
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * widthInChars);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return label;
}

QLineEdit* pageField(QWidget* parent, unsigned long id)
{
    auto* field = new QLineEdit(parent);
    setWindowId(field, id);
    field->setAlignment(Qt::AlignRight);
    field->setMaxLength(2);  // at most 99 pages each way
    field->setMaximumWidth(field->fontMetrics().averageCharWidth() * 6);
    return field;
}

// A page count as typed: below 1, empty or unreadable counts as 1.
int pagesTyped(const QLineEdit* field)
{
    // For example, " 3 " reads as 3, while "x" or "0" reads as 1; a value above
    // GPrintGeometry::maximumPageCount is lowered to it.
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    return ok && value >= 1 ? std::min(value, GPrintGeometry::maximumPageCount) : 1;
}

} // namespace

GPrintDialog::GPrintDialog(QWidget* owner, GPrinter& printer) : QDialog(owner), printer(printer)
{
    setWindowId(this, frameId);
    setWindowTitle(text(2400));
    setModal(true);
    setFont(IFont("Helv", 8).qFont());
    // buildControls must run before the connect calls, because the control pointers are null until
    // it sets them.
    buildControls();

    // The dialog is sized before it is centred, so it is centred at its final size.
    adjustSize();
    ScreenPlacement::centreOver(*this, owner);

    // A queue change needs no work of its own here: refresh picks the new queue up through
    // selectChosenQueue. Only the check box changes the printer in handleSelection.
    connect(queues, &QComboBox::currentIndexChanged, this, [this] { handleSelection(queues); });
    connect(fitToPages, &QCheckBox::toggled, this, [this] { handleSelection(fitToPages); });
    // textEdited, not textChanged: refresh rewrites the fields without coming back here.
    connect(pagesAcross, &QLineEdit::textEdited, this, [this] { handleEdit(pagesAcross); });
    connect(pagesDown, &QLineEdit::textEdited, this, [this] { handleEdit(pagesDown); });
    // refresh sets the slider under a signal blocker, so its own setValue does not come back here.
    connect(slider, &QSlider::valueChanged, this, [this] { handleEdit(slider); });
    for (QPushButton* button : {print, properties, cancel})
        connect(button, &QPushButton::clicked, this, [this, button] { handleCommand(windowId(button)); });

    // The list is filled last, once every control and connection exists; its closing refresh shows
    // the printer's state.
    fillQueueList();
}

void GPrintDialog::buildControls()
{
    auto* canvas = new IMultiCellCanvas(this);
    setWindowId(canvas, canvasId);

    queues = new QComboBox(canvas);
    setWindowId(queues, 155);
    paperWidth = staticText(canvas, 163, {}, 4);
    paperHeight = staticText(canvas, 165, {}, 4);
    resolutionX = staticText(canvas, 173, {}, 4);
    resolutionY = staticText(canvas, 175, {}, 4);
    fitToPages = new QCheckBox(text(2410), canvas);
    setWindowId(fitToPages, 183);
    pagesAcross = pageField(canvas, 184);
    pagesDown = pageField(canvas, 186);
    scaleShown = staticText(canvas, 193, "x1", 4);
    scaleShown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    slider = new QSlider(Qt::Horizontal, canvas);
    setWindowId(slider, 194);
    slider->setRange(0, highestScale - 1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    print = new QPushButton(text(2414), canvas);
    setWindowId(print, printId);
    print->setDefault(true);
    properties = new QPushButton(text(2416), canvas);
    setWindowId(properties, propertiesId);
    properties->setAutoDefault(false);
    cancel = new QPushButton(text(2418), canvas);
    setWindowId(cancel, cancelId);
    cancel->setAutoDefault(false);

    // The first number picks the column and the second the row, as the buttons along row 12 show;
    // the controls sit in the even rows from 2 to 12.
    canvas->addToCell(staticText(canvas, 154, text(2402)), 2, 2);
    canvas->addToCell(queues, 3, 2, 4);
    canvas->addToCell(staticText(canvas, 162, text(2404)), 2, 4, 2);
    canvas->addToCell(paperWidth, 4, 4);
    canvas->addToCell(staticText(canvas, 164, "x"), 5, 4);
    canvas->addToCell(paperHeight, 6, 4);
    canvas->addToCell(staticText(canvas, 172, text(2406)), 2, 6, 2);
    canvas->addToCell(resolutionX, 4, 6);
    canvas->addToCell(staticText(canvas, 174, "x"), 5, 6);
    canvas->addToCell(resolutionY, 6, 6);
    canvas->addToCell(staticText(canvas, 182, text(2408)), 2, 8);
    canvas->addToCell(fitToPages, 3, 8);
    canvas->addToCell(pagesAcross, 4, 8);
    canvas->addToCell(staticText(canvas, 185, "x"), 5, 8);
    canvas->addToCell(pagesDown, 6, 8);
    canvas->addToCell(staticText(canvas, 192, text(2412)), 2, 10);
    canvas->addToCell(scaleShown, 3, 10);
    canvas->addToCell(slider, 4, 10, 3);
    canvas->addToCell(print, 2, 12);
    canvas->addToCell(properties, 3, 12);
    canvas->addToCell(cancel, 4, 12, 3);
    const ISize margin = IMultiCellCanvas::defaultCell();
    // A default-sized column 7 and row 13 leave a margin to the right of and below the last
    // controls.
    canvas->setColumnWidth(7, margin.width);
    canvas->setRowHeight(13, margin.height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void GPrintDialog::fillQueueList()
{
    // With no queues the list stays empty and refresh is never called, so the fields keep their
    // initial texts.
    if (printer.getQueueCount() == 0)
        return;
    // The remembered index is read before the loop because every selectQueue call changes the
    // printer's selection.
    const int remembered = printer.getSelectedIndex();
    {
        // The blocker keeps addItem and setCurrentIndex from reaching handleSelection while the
        // list is only half filled.
        const QSignalBlocker blocker(queues);
        for (int i = 1; i <= printer.getQueueCount(); ++i) {
            // A queue that fails here is reported by the printer and gets no entry in measured, so
            // selectChosenQueue tries it again when the user picks it.
            if (printer.selectQueue(i))
                measured[i] = printer.getCaps();
            // The item data is the queue's 1-based index, which selectChosenQueue reads back.
            queues->addItem(QString::fromStdString(printer.getQueueDescription()), i);
            // If no queue matches the remembered index, the first item added stays current.
            if (i == remembered)
                queues->setCurrentIndex(queues->count() - 1);
        }
    }
    refresh();  // puts the remembered queue back into the printer
}

void GPrintDialog::refresh()
{
    // refresh rewrites every control; without these blockers, setChecked, setValue and a change of
    // the combo's index would call the handlers, which call refresh again. The line edits need no
    // blocker, because only textEdited is connected.
    const QSignalBlocker queuesBlocked(queues);
    const QSignalBlocker boxBlocked(fitToPages);
    const QSignalBlocker sliderBlocked(slider);

    // The queue is selected first, so that the paper size, resolution and page counts below come
    // from its capabilities.
    selectChosenQueue();
    const bool scaleMode = printer.isScaleMode();
    showPageMode(!scaleMode);

    const ISize paper = printer.getPaperSize();
    paperWidth->setText(centimetres(paper.width));
    paperHeight->setText(centimetres(paper.height));
    const ISize resolution = printer.getResolution();
    resolutionX->setText(QString::number(resolution.width));
    resolutionY->setText(QString::number(resolution.height));

    const ISize pages = scaleMode ? printer.computePageCount() : printer.getPageCount();
    pagesAcross->setText(QString::number(pages.width));
    pagesDown->setText(QString::number(pages.height));

    scaleShown->setText(scaleLabel(scaleMode, printer.getScaleX()));
    // Scale 3 gives tick 2. In page mode the slider rests at 0 and is disabled; the clamp keeps a
    // scale outside 1 to 4 at an end of the slider.
    const int tick = scaleMode ? int(printer.getScaleX()) - 1 : 0;
    slider->setValue(std::clamp(tick, slider->minimum(), slider->maximum()));
}

void GPrintDialog::selectChosenQueue()
{
    // With an empty list, currentData converts to 0 and nothing is selected.
    const int queue = queues->currentData().toInt();
    if (queue == 0)
        return;
    // Cached capabilities are restored without opening a device. Otherwise the queue is opened
    // only when it differs from chosenQueue, so a failing queue is reported once per choice.
    if (const auto known = measured.find(queue); known != measured.end())
        printer.selectMeasuredQueue(queue, known->second);
    else if (queue != chosenQueue && printer.selectQueue(queue))
        measured[queue] = printer.getCaps();
    // chosenQueue is set even after a failure; this is what stops the same queue from being
    // reported on each refresh.
    chosenQueue = queue;
}

void GPrintDialog::showPageMode(bool pageMode)
{
    fitToPages->setChecked(pageMode);
    for (QLineEdit* field : {pagesAcross, pagesDown}) {
        field->setReadOnly(!pageMode);
        GFieldColouring::setBackgroundColour(*field, pageMode ? palette().color(QPalette::Base)
                                                              : GFieldColouring::paleGrey);
    }
    slider->setEnabled(!pageMode);
}

QString GPrintDialog::centimetres(int tenths)
{
    // 2100 gives "21,00" and 5 gives "0,05": the remainder is padded to two digits.
    return QString("%1,%2").arg(tenths / 100).arg(tenths % 100, 2, 10, QChar('0'));
}

QString GPrintDialog::scaleLabel(bool scaleMode, double scale)
{
    // The 'g' format with 15 digits prints 2.0 as "2" but keeps a fraction such as 1.5.
    return scaleMode ? "x" + QString::number(scale, 'g', 15) + "  " : QString("x-  ");
}

void GPrintDialog::handleSelection(QObject* source)
{
    // Checking the box fixes the page count at what the current scale needs. Unchecking it stores
    // the empty size, which setPageCount keeps as it is rather than raising it to one page.
    if (source == fitToPages)
        printer.setPageCount(fitToPages->isChecked() ? printer.computePageCount() : ISize{});
    refresh();
}

void GPrintDialog::handleEdit(QObject* source)
{
    if (source == slider) {
        const double scale = slider->value() + 1;
        printer.setScale(scale, scale);
    } else {
        // Both fields are sent together, so editing one resends the other; an emptied field counts
        // as 1, and refresh then writes "1" back into it.
        printer.setPageCount({pagesTyped(pagesAcross), pagesTyped(pagesDown)});
    }
    refresh();
}

void GPrintDialog::handleCommand(unsigned long id)
{
    switch (id) {
    case printId:
        done(printResult);
        break;
    case propertiesId:
        printer.editJobProperties(this);
        // The paper may have changed: the queue is measured again.
        measured.erase(queues->currentData().toInt());
        // Resetting chosenQueue makes selectChosenQueue open the queue again, even though it is
        // still the one chosen.
        chosenQueue = 0;
        refresh();
        break;
    case cancelId:
        done(cancelResult);
        break;
    default:
        break;
    }
}

// Esc and closing the frame end here with cancelResult rather than QDialog's rejected code.
void GPrintDialog::reject() { done(cancelResult); }

int GPrintDialog::showModally()
{
    queues->setFocus();
    // Any result other than printResult counts as cancel.
    return exec() == printResult ? printResult : cancelResult;
}
