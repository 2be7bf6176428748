/*
 * Implements the system print spooler with Qt's print support and CUPS: Qt lists the queues and
 * drives the devices, while resolution, admission and the final hand-over go straight to CUPS. A
 * job runs in order: admission asks whether the queue takes jobs, openDevice points a QPrinter at
 * the queue, startDocument switches that device to writing a PDF in a temporary folder and records
 * the matching CUPS options, and submit prints that file with cupsPrintFile2, so the caller learns
 * whether CUPS took it. IJobProperties carries a queue's settings from a device and back onto the
 * next one.
 */
#include "platform/gui/iprintspooler.h"

#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <cmath>
#include <string_view>
#include <utility>

// Only fields that are set override the device, so a queue with no saved properties keeps its own
// defaults.
void IJobProperties::applyTo(QPrinter& device) const
{
    if (pageLayout)
        device.setPageLayout(*pageLayout);
    if (colorMode)
        device.setColorMode(*colorMode);
    if (duplex)
        device.setDuplex(*duplex);
}

// Sets all three fields, so after this every later applyTo overrides the queue's defaults for
// layout, colour and duplex.
void IJobProperties::takeFrom(const QPrinter& device)
{
    pageLayout = device.pageLayout();
    colorMode = device.colorMode();
    duplex = device.duplex();
}

namespace {

// A job's document as a PDF file in a folder of its own, handed to CUPS when it is complete. Qt
// would hand it over itself but never tells whether CUPS took it.
class CupsSpoolJob : public ISpoolJob {
public:
    CupsSpoolJob(std::string queue, std::string title) : queue(std::move(queue)), title(std::move(title)) {}

    bool isValid() const { return folder.isValid(); }
    QString file() const { return folder.filePath(QStringLiteral("job.pdf")); }
    void addOption(const char* name, const char* value) { options.emplace_back(name, value); }

    ISubmission submit() override
    {
        // cupsAddOption grows the array and returns the new count, which is fed back on each pass;
        // the array is freed right after printing, whatever the outcome.
        cups_option_t* cupsOptions = nullptr;
        int count = 0;
        for (const auto& [name, value] : options)
            count = cupsAddOption(name.c_str(), value.c_str(), count, &cupsOptions);
        // cupsPrintFile2 gives the new job's id, or 0 when CUPS refused the file; the PDF stays in
        // the job's temporary folder until the job object is destroyed.
        const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file().toLocal8Bit().constData(),
                                      title.c_str(), count, cupsOptions);
        cupsFreeOptions(count, cupsOptions);
        if (id > 0)
            return {true, {}};
        // The error string can be null, in which case the reason stays empty.
        const char* reason = cupsLastErrorString();
        return {false, reason ? reason : ""};
    }

private:
    std::string queue;
    std::string title;
    std::vector<std::pair<std::string, std::string>> options;
    QTemporaryDir folder;  // removed with the file when the job is done
};

const char* sidesOption(QPrinter::DuplexMode duplex, QPageLayout::Orientation orientation)
{
    // DuplexAuto follows the orientation: a portrait page is bound on the long edge, any other on
    // the short edge. A value outside the four listed modes falls through to one-sided.
    switch (duplex) {
    case QPrinter::DuplexNone: return "one-sided";
    case QPrinter::DuplexAuto:
        return orientation == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge";
    case QPrinter::DuplexLongSide: return "two-sided-long-edge";
    case QPrinter::DuplexShortSide: return "two-sided-short-edge";
    }
    return "one-sided";
}

// What the queue's administrator said when the queue stopped taking jobs; may be empty.
std::string stateMessage(const cups_dest_t& dest)
{
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    if (!uri)
        return {};
    // cupsDoRequest consumes the request, so only the response is deleted here; with no URI or no
    // response the message stays empty.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    std::string message;
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            if (const char* text = ippGetString(attribute, 0, nullptr))
                message = text;
        ippDelete(response);
    }
    return message;
}

// Qt's print support for the queues and their devices, CUPS for what Qt does not tell.
class SystemPrintSpooler : public IPrintSpooler {
public:
    std::vector<IQueueRecord> enumQueues() override
    {
        std::vector<IQueueRecord> queues;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            queues.push_back({info.printerName().toStdString(), info.makeAndModel().toStdString(),
                              info.description().toStdString()});
        return queues;
    }

    std::string defaultQueueName() override { return QPrinterInfo::defaultPrinterName().toStdString(); }

    int defaultResolution(const IQueueRecord& queue) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.name.c_str(), nullptr);
        if (!dest)
            return 0;
        int dotsPerInch = 0;
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t* value = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
                int y = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int x = ippGetResolution(value, 0, &y, &units);
                // A resolution given per centimetre becomes dots per inch, e.g. 118 per cm gives
                // lround(118 × 2.54) = lround(299.72) = 300. Only the horizontal value x is used;
                // y is read and left unused.
                dotsPerInch = units == IPP_RES_PER_CM ? int(std::lround(x * 2.54)) : x;
            }
            cupsFreeDestInfo(info);
        }
        cupsFreeDests(1, dest);
        // A zero or negative value is reported as 0, the same as no default.
        return dotsPerInch > 0 ? dotsPerInch : 0;
    }

    ISubmission admission(const IQueueRecord& queue) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.name.c_str(), nullptr);
        if (!dest) {
            const char* reason = cupsLastErrorString();
            return {false, reason ? reason : ""};
        }
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        // A missing printer-is-accepting-jobs option counts as accepting; only the exact value
        // "false" refuses, and only then is the state message fetched as the reason.
        ISubmission answer{!accepting || std::string_view(accepting) != "false", {}};
        if (!answer.accepted)
            answer.reason = stateMessage(*dest);
        cupsFreeDests(1, dest);
        return answer;
    }

    bool openDevice(QPrinter& device, const IQueueRecord& queue) override
    {
        const QString name = QString::fromStdString(queue.name);
        // Checked against Qt's list first, because setPrinterName with an unknown name does not
        // fail visibly.
        if (QPrinterInfo::printerInfo(name).isNull())
            return false;
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(name);
        // An unknown name leaves the device on another printer (or on PDF) without a word.
        return device.isValid() && device.printerName() == name && device.outputFormat() == QPrinter::NativeFormat;
    }

    std::unique_ptr<ISpoolJob> startDocument(QPrinter& device, const IQueueRecord& queue) override
    {
        // The device's document name doubles as the CUPS job title. If the temporary folder cannot
        // be made, null is returned before the device is touched.
        auto job = std::make_unique<CupsSpoolJob>(queue.name, device.docName().toStdString());
        if (!job->isValid())
            return nullptr;
        // Writing a file drops the queue's engine: what the queue and the job properties gave the
        // device is carried over by hand.
        const QPageLayout layout = device.pageLayout();
        const int resolution = device.resolution();
        const QPrinter::ColorMode colour = device.colorMode();
        const QPrinter::DuplexMode duplex = device.duplex();
        const QString documentName = device.docName();
        const QString creator = device.creator();
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(job->file());
        // Duplex is not put back on the device: it reaches CUPS only as the sides option below.
        device.setPageLayout(layout);
        device.setResolution(resolution);
        device.setColorMode(colour);
        device.setDocName(documentName);
        device.setCreator(creator);
        job->addOption("media", layout.pageSize().key().toLocal8Bit().constData());
        job->addOption("sides", sidesOption(duplex, layout.orientation()));
        // Every colour mode other than GrayScale is sent as colour.
        job->addOption("print-color-mode", colour == QPrinter::GrayScale ? "monochrome" : "color");
        // The pages are already cut to the printable area: shrinking them to fit would break the
        // joins between the tiles of a chart.
        job->addOption("print-scaling", "none");
        return job;
    }

    void postDeviceModes(QWidget* owner, QPrinter& device) override
    {
        // The dialog writes into the device only when accepted, so the result of exec is not
        // needed.
        QPageSetupDialog dialog(&device, owner);
        dialog.exec();
    }
};

} // namespace

IPrintSpooler& IPrintSpooler::system()
{
    // Function-local static: built on the first call, once even when threads race, and destroyed
    // at process exit.
    static SystemPrintSpooler spooler;
    return spooler;
}
