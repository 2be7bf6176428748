#pragma once

#include "platform/gui/iprintspooler.h"
#include "platform/iresourcelibrary.h"
#include "tests/support/dialoganswer.h"
#include "tests/support/testsupport.h"
#include "tree/gprintdialog.h"
#include "tree/gprinter.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Print queues that write PDF files into a folder, one file per queue named after it. A queue's
// default page is 8 x 11 inches without margins and it reports no resolution of its own, so that at
// 300 dots per inch its device is 2400 x 3300 pels and its resolution 11811 pels per metre.
class PdfSpooler : public IPrintSpooler {
public:
    struct Queue {
        IQueueRecord record;
        bool opens = true;        // false: the queue cannot be opened
        QPageSize page = QPageSize(QSizeF(8, 11), QPageSize::Inch);
        std::filesystem::path output;  // empty: <folder>/<name>.pdf
        int resolution = 0;        // the default the queue reports; 0: none
        ISubmission answer{true, {}};  // what the queue says to a finished document
        ISubmission admission{true, {}};  // what it says when a job starts
    };

    explicit PdfSpooler(std::filesystem::path folder) : folder(std::move(folder)) {}

    void addQueue(const std::string& name, const std::string& description = {})
    {
        Queue added;
        added.record = {name, "PDF.Writer", description};
        queues.push_back(added);
    }
    Queue& queue(const std::string& name)
    {
        return *std::find_if(queues.begin(), queues.end(), [&](const Queue& q) { return q.record.name == name; });
    }
    std::filesystem::path outputOf(const std::string& name) { return folder / (name + ".pdf"); }

    std::vector<IQueueRecord> enumQueues() override
    {
        std::vector<IQueueRecord> records;
        for (const Queue& q : queues)
            records.push_back(q.record);
        return records;
    }

    std::string defaultQueueName() override { return defaultQueue; }

    int defaultResolution(const IQueueRecord& record) override { return queue(record.name).resolution; }

    ISubmission admission(const IQueueRecord& record) override { return queue(record.name).admission; }

    bool openDevice(QPrinter& device, const IQueueRecord& record) override
    {
        ++opened;
        const Queue& q = queue(record.name);
        if (!q.opens)
            return false;
        device.setOutputFormat(QPrinter::PdfFormat);
        const auto output = q.output.empty() ? outputOf(record.name) : q.output;
        device.setOutputFileName(QString::fromStdString(output.string()));
        device.setPageLayout(QPageLayout(q.page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        return true;
    }

    // The device already writes the queue's file; the document goes nowhere else.
    std::unique_ptr<ISpoolJob> startDocument(QPrinter&, const IQueueRecord& record) override
    {
        class Document : public ISpoolJob {
        public:
            Document(PdfSpooler& spooler, ISubmission answer) : spooler(spooler), answer(std::move(answer)) {}
            ISubmission submit() override
            {
                ++spooler.submitted;
                if (spooler.onSubmit)
                    spooler.onSubmit();
                return answer;
            }

        private:
            PdfSpooler& spooler;
            ISubmission answer;
        };
        return std::make_unique<Document>(*this, queue(record.name).answer);
    }

    // The job-properties dialog: runs `edit` on the device as a user's choices would.
    void postDeviceModes(QWidget*, QPrinter& device) override
    {
        ++propertyDialogs;
        if (edit)
            edit(device);
    }

    std::vector<Queue> queues;
    std::function<void(QPrinter&)> edit;
    std::function<void()> onSubmit;  // runs on the printing thread as a document is handed over
    std::string defaultQueue;
    int opened = 0;
    int propertyDialogs = 0;
    int submitted = 0;  // read it once the printing thread has ended

private:
    std::filesystem::path folder;
};

// Loads the program's English resource module for the texts, once per test program.
inline void loadEnglishTexts()
{
    static std::unique_ptr<IResourceLibrary> module;
    if (!module) {
        module = IResourceLibrary::fromFile(sourceFolder() / "resources/ORVAN/ORVAN.rc");
        resourceLibrary = module.get();
    }
}

// Pages of a PDF file that Qt wrote.
inline int pdfPageCount(const std::filesystem::path& pdf)
{
    const std::string bytes = readWholeFile(pdf);
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page\n"); at != std::string::npos; at = bytes.find("/Type /Page\n", at + 1))
        ++pages;
    return pages;
}

// Runs the printer's dialog for a chart and ends it as soon as it shows: with Print when `print`,
// else with Cancel. `inspect` sees the dialog first. Answers what runPrintDialog answered.
inline bool runPrintDialogAnd(GPrinter& printer, ISize chart, const std::string& document, bool print,
                              std::function<void(GPrintDialog&)> inspect = {})
{
    DialogAnswer<GPrintDialog> answer([print, inspect](GPrintDialog& dialog) {
        if (inspect)
            inspect(dialog);
        (print ? dialog.printButton() : dialog.cancelButton())->click();
    });
    return printer.runPrintDialog(nullptr, chart, document);
}
