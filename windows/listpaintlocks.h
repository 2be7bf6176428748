#pragma once

#include <mutex>

// The locks a list holds from beginRows to endRows while it paints record text: the database lock
// first, then the lock of the view's own data, so that neither a script nor a load changes what
// is being painted.
class ListPaintLocks {
public:
    // Takes both locks and keeps them when rowsToDraw(), asked under them, is true; else lets go.
    template <class Check>
    bool hold(std::recursive_mutex& databaseLock, std::recursive_mutex& viewLock, Check rowsToDraw)
    {
        std::unique_lock database(databaseLock);
        std::unique_lock view(viewLock);
        if (!rowsToDraw())
            return false;
        heldDatabase = std::move(database);
        heldView = std::move(view);
        return true;
    }

    void release()
    {
        if (heldView.owns_lock())
            heldView.unlock();
        if (heldDatabase.owns_lock())
            heldDatabase.unlock();
    }

private:
    std::unique_lock<std::recursive_mutex> heldDatabase;
    std::unique_lock<std::recursive_mutex> heldView;
};
