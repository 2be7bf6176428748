#pragma once

#include "platform/gui/icommandevent.h"
#include "platform/gui/icommandhandler.h"
#include "platform/iresourcelibrary.h"
#include "tests/support/programresources.h"
#include "tests/support/testsupport.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

// A window that records the commands that reach it.
class CommandRecorder : public QWidget, public ICommandHandler {
public:
    bool command(const ICommandEvent& event) override
    {
        commands.push_back(event.commandId());
        return true;
    }
    std::vector<unsigned long> commands;
};

// What a widget shows, as an image.
inline QImage pictureOf(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
