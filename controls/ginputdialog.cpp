/*
 * Builds the one-line input dialog on a multi-cell canvas and wires OK and Cancel to fixed result
 * codes. It places the dialog centred on a screen point. showModally runs the dialog and turns
 * every other ending into Cancel, and dismiss ends it from outside.
 */
#include "controls/ginputdialog.h"

#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/screenplacement.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GInputDialog::GInputDialog(unsigned long windowId, QWidget* owner, const QString& title, const QPoint& position)
    : QDialog(owner)
{
    setWindowId(this, windowId);
    setWindowTitle(title);
    setModal(true);

    auto* client = new IMultiCellCanvas(this);
    setWindowId(client, 1);
    entry = new QLineEdit(client);
    setWindowId(entry, 2);
    entry->setMaxLength(textLimit);
    entry->setMinimumWidth(entry->fontMetrics().averageCharWidth() * 40);
    ok = new QPushButton(tr("OK"), client);
    setWindowId(ok, 3);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel = new QPushButton(tr("Cancel"), client);
    setWindowId(cancel, 4);
    cancel->setAutoDefault(false);

    // Column 4 and row 4 come after the widgets and are sized to one default cell, which leaves a
    // margin to the right of and below the buttons.
    const ISize margin = IMultiCellCanvas::defaultCell();
    client->addToCell(entry, 2, 2, 2, 1);
    client->addToCell(ok, 2, 3);
    client->addToCell(cancel, 3, 3);
    client->setColumnWidth(4, margin.width);
    client->setRowHeight(4, margin.height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    // With a fixed size constraint the user cannot resize the dialog; its size always follows the
    // layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { done(okResult); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(cancelResult); });

    // The size must be final before centring, or the dialog would be centred by its old size.
    adjustSize();
    ScreenPlacement::centreAt(*this, position);
}

void GInputDialog::setText(const QString& text) { entry->setText(text); }

QString GInputDialog::text() const { return entry->text(); }

int GInputDialog::showModally()
{
    entry->setFocus();
    const int result = exec();
    // exec answers 0 (QDialog::Rejected) for those endings, and that is folded into cancelResult.
    return result == okResult ? okResult : cancelResult;    // Esc and closing the frame cancel
}

void GInputDialog::dismiss(int result)
{
    // A call while the dialog is not showing does nothing.
    if (isVisible())
        done(result);
}
