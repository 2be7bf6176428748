#include "shell/gqtmessenger.h"

#include "platform/gui/resourcetext.h"
#include "shell/messagewrapping.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

QString programTitle()
{
    const QString title = text(programTitleText);
    return title.isEmpty() ? QStringLiteral("Orvan Kin") : title;
}

QMessageBox::Icon iconFor(GMessenger::Severity severity)
{
    switch (severity) {
    case GMessenger::Severity::plain: return QMessageBox::NoIcon;
    case GMessenger::Severity::information: return QMessageBox::Information;
    case GMessenger::Severity::warning: return QMessageBox::Warning;
    case GMessenger::Severity::error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Gives the box its text in lines that it shows as they are: a box wraps a text wider than its
// limit where it can, which is after any '/' of a file name, so a name was cut from its folder
// though the whole would have fit a line of its own.
void setLines(QMessageBox& box, const std::string& text)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label ? label->fontMetrics() : box.fontMetrics();
    // QMessageBox shows a text unwrapped up to half the screen, at most 500 pixels, for the whole
    // box: less the margins, the icon with the space beside it and a little to spare.
    const QScreen* screen = box.screen();
    const int boxLimit = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
    const int icon = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const int spare = 4 * metrics.averageCharWidth();
    const int lineLimit = std::max(boxLimit - margins.left() - margins.right() - icon - spare, 10 * metrics.averageCharWidth());
    const auto widthOf = [&metrics](std::string_view line) {
        return metrics.horizontalAdvance(QString::fromUtf8(line.data(), qsizetype(line.size())));
    };
    box.setText(QString::fromStdString(wrappedMessage(text, widthOf, lineLimit)));
    // The words as they were given, for whoever reads the box's message (the test probe): where
    // a line breaks depends on the font and on how long the file's path is.
    box.setProperty(wholeMessageProperty, QString::fromStdString(text));
}

} // namespace

void GQtMessenger::show(QWidget* owner, Severity severity, const std::string& text)
{
    QMessageBox box(iconFor(severity), programTitle(), QString(), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);   // a file or person name in the text is shown as it is
    setLines(box, text);
    box.exec();
}

GMessenger::Answer GQtMessenger::ask(QWidget* owner, const std::string& text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, programTitle(), QString(), buttons, owner);
    box.setTextFormat(Qt::PlainText);
    setLines(box, text);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::yes;
    case QMessageBox::No: return Answer::no;
    default: return Answer::cancel;
    }
}

std::optional<std::string> GQtMessenger::chooseDataFile(QWidget* owner, FileMode mode, const std::string& title,
                                                        const std::string& initial)
{
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setAcceptMode(mode == FileMode::open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(mode == FileMode::open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.orf *.ORF"));
    const QFileInfo start(QString::fromStdString(initial));
    if (!start.path().isEmpty())
        dialog.setDirectory(start.absolutePath());
    if (!start.fileName().contains(u'*'))
        dialog.selectFile(start.fileName());
    if (mode == FileMode::save)
        dialog.setDefaultSuffix(QStringLiteral("orf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
