#pragma once

#include <stdexcept>
#include <string>

// Failures of the platform layer (profile, resource module, threads). Callers catch it only where
// they expect a failure; the text carries the detail for logs and tests.
class IException : public std::runtime_error {
public:
    explicit IException(const std::string& text) : std::runtime_error(text) {}
};

// A key, text or resource that was asked for and is not there.
class IAccessError : public IException {
public:
    using IException::IException;
};

// A value that is there but cannot be read as what was asked for.
class IInvalidParameter : public IException {
public:
    using IException::IException;
};

// A file or system resource that could not be opened, read or written.
class ISystemError : public IException {
public:
    using IException::IException;
};
