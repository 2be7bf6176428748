/*
 * Tests the print dialog against a PDF test spooler with three queues, driving its widgets and
 * reading back both the fields it shows and the state of the printer object it edits. Each test
 * opens the dialog on a printer that already knows a 3000 by 2000 chart and has queue 2 selected.
 * The combo box counts queues from 0, while the printer counts them from 1. The spooler's counters
 * of opened queues and property dialogs show when the dialog measures a queue, and reported errors
 * are collected so they can be counted.
 */
#include "tree/gprintdialog.h"

#include "platform/gui/istandardcolors.h"
#include "tree/gprinter.h"
#include "printtestsupport.h"
#include "tests/support/restingwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Queues 1 and 3 carry descriptions; queue 2 has none, so the list shows its name in its place.
PdfSpooler threeQueues(const std::filesystem::path& folder)
{
    PdfSpooler spooler(folder);
    spooler.addQueue("laser", "Laser in the hall");
    spooler.addQueue("plain");
    spooler.addQueue("inkjet", "Inkjet");
    return spooler;
}

// A dialog over three PDF queues for a chart of (3000, 2000); queue 2 is the one the printer holds.
class PrintDialog : public testing::Test {
protected:
    void SetUp() override
    {
        loadEnglishTexts();
        // Every failure text is kept, so tests can check how many times a queue was reported.
        printer.setErrorReporter([this](const std::string& text) { errors.push_back(text); });
        // The chart size reaches the printer only through its dialog.
        ASSERT_FALSE(runPrintDialogAnd(printer, {3000, 2000}, "family.orf", false));
        // Selecting measures queue 2, so later dialogs start from a page of 2399 by 3299 dots at
        // 300 dots per inch.
        ASSERT_TRUE(printer.selectQueue(2));
    }
    // There is no parent window, so the test owns the dialog and it is destroyed when the test
    // ends.
    std::unique_ptr<GPrintDialog> openDialog() { return std::make_unique<GPrintDialog>(nullptr, printer); }

    TemporaryFolder folder;
    // Members are built in declaration order: the spooler is set up over the folder's path and the
    // printer takes the spooler, so this order must stay.
    PdfSpooler spooler = threeQueues(folder.path());
    GPrinter printer{spooler};
    std::vector<std::string> errors;
};

TEST_F(PrintDialog, FillsTheListByMeasuringEveryQueueAndKeepsTheSelection)
{
    // The counter is reset after SetUp's own measuring, so only the opens caused by filling the
    // list are counted.
    spooler.opened = 0;
    const auto dialog = openDialog();
    EXPECT_GE(spooler.opened, 3);
    ASSERT_EQ(dialog->queueList()->count(), 3);
    EXPECT_EQ(dialog->queueList()->itemText(0), "Laser in the hall");
    EXPECT_EQ(dialog->queueList()->itemText(1), "plain");
    // Printer queue 2 sits at combo index 1, one lower.
    EXPECT_EQ(dialog->queueList()->currentIndex(), 1);
    EXPECT_EQ(printer.getSelectedIndex(), 2);
    EXPECT_EQ(dialog->windowTitle(), "Print tree");

    // 2031 hundredths of a centimetre, shown with a comma as the decimal sign.
    EXPECT_EQ(dialog->paperWidthText()->text(), "20,31");
    EXPECT_EQ(dialog->paperHeightText()->text(), "27,93");
    EXPECT_EQ(dialog->horizontalResolutionText()->text(), "300");
    EXPECT_EQ(dialog->verticalResolutionText()->text(), "300");
    // Slider value 0 shows as x1; the trailing spaces are part of the text.
    EXPECT_EQ(dialog->scaleText()->text(), "x1  ");
    // 3000 over 2399 is 1.25 and is rounded up to 2 pages; 2000 over 3299 fits on 1.
    EXPECT_EQ(dialog->pagesAcrossField()->text(), "2");
    EXPECT_EQ(dialog->pagesDownField()->text(), "1");
    EXPECT_FALSE(dialog->fitToPagesBox()->isChecked());
    // In scale mode the counts are only shown: read-only, on a pale grey ground.
    EXPECT_TRUE(dialog->pagesAcrossField()->isReadOnly());
    EXPECT_EQ(dialog->pagesAcrossField()->palette().color(QPalette::Base),
              *IStandardColors::color(IStandardColors::paleGrey));
}

TEST_F(PrintDialog, PaperInCentimetres)
{
    // The argument is in hundredths and always gets two decimals, so 0 becomes "0,00".
    EXPECT_EQ(GPrintDialog::centimetres(2969), "29,69");
    EXPECT_EQ(GPrintDialog::centimetres(2905), "29,05");
    EXPECT_EQ(GPrintDialog::centimetres(0), "0,00");
}

TEST_F(PrintDialog, TheSliderSetsTheScaleOnBothAxes)
{
    const auto dialog = openDialog();
    // Slider value v gives scale v + 1, so 2 gives x3 on both axes.
    dialog->scaleSlider()->setValue(2);
    EXPECT_EQ(printer.getScaleX(), 3.0);
    EXPECT_EQ(printer.getScaleY(), 3.0);
    EXPECT_EQ(dialog->scaleText()->text(), "x3  ");
    EXPECT_EQ(dialog->pagesAcrossField()->text(), "4");  // 3000 x 3 over 2399
    EXPECT_EQ(dialog->pagesDownField()->text(), "2");    // 2000 x 3 over 3299
}

TEST_F(PrintDialog, FittingToPagesKeepsTheCountsAndUncheckingReturnsToTheScale)
{
    const auto dialog = openDialog();
    // Value 1 is x2: 6000 over 2399 is 2.5, giving 3 across, and 4000 over 3299 gives 2 down;
    // checking the box keeps these counts.
    dialog->scaleSlider()->setValue(1);
    dialog->fitToPagesBox()->click();
    EXPECT_FALSE(printer.isScaleMode());
    EXPECT_EQ(printer.getPageCount(), (ISize{3, 2}));
    EXPECT_EQ(dialog->pagesAcrossField()->text(), "3");
    EXPECT_FALSE(dialog->pagesAcrossField()->isReadOnly());
    EXPECT_FALSE(dialog->scaleSlider()->isEnabled());
    // While page counts set the scale, the label shows x- and the slider returns to 0.
    EXPECT_EQ(dialog->scaleText()->text(), "x-  ");
    EXPECT_EQ(dialog->scaleSlider()->value(), 0);

    // Nothing is selected, so the key is added after the existing "2".
    QTest::keyClick(dialog->pagesDownField(), Qt::Key_5);  // "25"
    EXPECT_EQ(printer.getPageCount(), (ISize{3, 25}));
    dialog->pagesAcrossField()->selectAll();
    QTest::keyClick(dialog->pagesAcrossField(), Qt::Key_Backspace);
    EXPECT_EQ(dialog->pagesAcrossField()->text(), "1");  // cleared counts as 1 and shows so
    EXPECT_EQ(printer.getPageCount(), (ISize{1, 25}));

    // Unchecking brings back the scale stored before fitting, not one derived from the counts, and
    // the slider follows: x2 at value 1.
    dialog->fitToPagesBox()->click();
    EXPECT_TRUE(printer.isScaleMode());
    EXPECT_EQ(printer.getScaleX(), 2.0);
    EXPECT_EQ(dialog->scaleText()->text(), "x2  ");
    EXPECT_EQ(dialog->scaleSlider()->value(), 1);
    EXPECT_TRUE(dialog->scaleSlider()->isEnabled());
}

TEST_F(PrintDialog, PageCountsStayWithinTwoDigits)
{
    const auto dialog = openDialog();
    dialog->fitToPagesBox()->click();
    dialog->pagesAcrossField()->selectAll();
    // Only the first two digits are taken, so the count becomes 12.
    QTest::keyClicks(dialog->pagesAcrossField(), "123456");
    EXPECT_EQ(printer.getPageCount().width, 12);
    dialog->pagesDownField()->selectAll();
    QTest::keyClicks(dialog->pagesDownField(), "99");
    EXPECT_EQ(printer.getPageCount(), (ISize{12, 99}));
}

TEST_F(PrintDialog, AQueueIsMeasuredOnceWhileTheDialogIsOpenUnlessItsPropertiesChange)
{
    // At 600 dots per inch queue 1's page becomes 4799 by 6599, which shows whether its own
    // measurement is the one in use.
    spooler.queue("laser").resolution = 600;
    spooler.opened = 0;
    const auto dialog = openDialog();
    // Filling the list opens each queue once.
    EXPECT_EQ(spooler.opened, 3);
    // Combo index plus one is the printer's index; going back to a queue does not open it again.
    for (int index : {0, 1, 0, 2, 1}) {
        dialog->queueList()->setCurrentIndex(index);
        EXPECT_EQ(printer.getSelectedIndex(), index + 1);
    }
    dialog->queueList()->setCurrentIndex(0);
    EXPECT_EQ(spooler.opened, 3);
    EXPECT_EQ(dialog->horizontalResolutionText()->text(), "600");
    EXPECT_EQ(printer.getPageSize(), (ISize{4799, 6599}));

    dialog->propertiesButton()->click();  // the driver's dialog opens the queue, then it is measured
    // Two more opens: one for the driver's dialog and one for measuring again.
    EXPECT_EQ(spooler.opened, 5);
    dialog->queueList()->setCurrentIndex(1);
    dialog->queueList()->setCurrentIndex(0);
    EXPECT_EQ(spooler.opened, 5);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrintDialog, ChoosingAQueueThatCannotBeMeasuredShowsZerosAndReportsItOnce)
{
    // inkjet is printer queue 3 and combo index 2.
    spooler.queue("inkjet").opens = false;
    const auto dialog = openDialog();
    ASSERT_EQ(errors.size(), 1u);  // while the list was filled
    // Unlike the queues that work, the failing one is reported again when it is chosen.
    dialog->queueList()->setCurrentIndex(2);
    EXPECT_EQ(errors, (std::vector<std::string>(2, "Cannot open the printer inkjet")));
    // A failed measurement leaves no queue selected, which is index 0.
    EXPECT_EQ(printer.getSelectedIndex(), 0);
    EXPECT_EQ(dialog->paperWidthText()->text(), "0,00");
    EXPECT_EQ(dialog->horizontalResolutionText()->text(), "0");
    EXPECT_EQ(dialog->pagesAcrossField()->text(), "0");
    dialog->scaleSlider()->setValue(3);  // edits do not ask the spooler again
    EXPECT_EQ(errors.size(), 2u);

    // Slider value 3 (x4) survives the failure: 12000 over 2399 is just over 5, so 6 pages across.
    dialog->queueList()->setCurrentIndex(0);
    EXPECT_EQ(printer.getSelectedIndex(), 1);
    EXPECT_EQ(dialog->pagesAcrossField()->text(), "6");
}

TEST_F(PrintDialog, JobPropertiesChangedBeforeCancelStay)
{
    // The properties dialog turns the page to landscape, swapping width and height.
    spooler.edit = [](QPrinter& device) { device.setPageOrientation(QPageLayout::Landscape); };
    // The lambda runs while the dialog is open; afterwards the dialog is cancelled.
    EXPECT_FALSE(runPrintDialogAnd(printer, {3000, 2000}, "family.orf", false, [](GPrintDialog& dialog) {
        dialog.propertiesButton()->click();
        EXPECT_EQ(dialog.paperWidthText()->text(), "27,93");
        EXPECT_EQ(dialog.pagesDownField()->text(), "1");
    }));
    // The dialog was cancelled, yet the landscape page stays with the queue.
    EXPECT_EQ(spooler.propertyDialogs, 1);
    EXPECT_EQ(printer.getPageSize(), (ISize{3299, 2399}));
    EXPECT_TRUE(runPrintDialogAnd(printer, {3000, 2000}, "family.orf", true));
    EXPECT_EQ(printer.getPageSize(), (ISize{3299, 2399}));
}

TEST_F(PrintDialog, EscapeCancelsAndEnterPrints)
{
    {
        // The inner block ends the escape answer before the enter answer is set up, so each run of
        // the dialog meets only its own key.
        DialogAnswer<GPrintDialog> escape([](GPrintDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_FALSE(printer.runPrintDialog(nullptr, {3000, 2000}, "family.orf"));
    }
    DialogAnswer<GPrintDialog> enter([](GPrintDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_TRUE(printer.runPrintDialog(nullptr, {3000, 2000}, "family.orf"));
}

} // namespace

// A dialog left open does no work: no layout or repaint sets itself off again.
TEST_F(PrintDialog, AtRestItAsksForNoLayoutOrRepaint)
{
    // Counts the layout and repaint requests an idle dialog makes; none is expected.
    const auto dialog = openDialog();
    EXPECT_EQ(requestsAtRest(*dialog), 0);
}
