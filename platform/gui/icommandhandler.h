#pragma once

class ICommandEvent;

// Mixed into a window that handles numbered commands. command() answers true for a command it
// handled; false lets the command go on to the window's owner.
class ICommandHandler {
public:
    virtual bool command(const ICommandEvent& event) = 0;

protected:
    ~ICommandHandler() = default;
};
