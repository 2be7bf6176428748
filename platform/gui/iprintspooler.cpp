#include "platform/gui/iprintspooler.h"

#include <QPageSetupDialog>
#include <QPrinterInfo>

void IJobProperties::applyTo(QPrinter& device) const
{
    if (pageLayout)
        device.setPageLayout(*pageLayout);
    if (colorMode)
        device.setColorMode(*colorMode);
    if (duplex)
        device.setDuplex(*duplex);
    device.setResolution(resolution);
}

void IJobProperties::takeFrom(const QPrinter& device)
{
    pageLayout = device.pageLayout();
    colorMode = device.colorMode();
    duplex = device.duplex();
}

namespace {

// Qt's print support: the CUPS destinations in the order CUPS lists them.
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

    bool openDevice(QPrinter& device, const IQueueRecord& queue) override
    {
        const QString name = QString::fromStdString(queue.name);
        if (QPrinterInfo::printerInfo(name).isNull())
            return false;
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(name);
        // An unknown name leaves the device on another printer (or on PDF) without a word.
        return device.isValid() && device.printerName() == name && device.outputFormat() == QPrinter::NativeFormat;
    }

    void postDeviceModes(QWidget* owner, QPrinter& device) override
    {
        QPageSetupDialog dialog(&device, owner);
        dialog.exec();
    }
};

} // namespace

IPrintSpooler& IPrintSpooler::system()
{
    static SystemPrintSpooler spooler;
    return spooler;
}
