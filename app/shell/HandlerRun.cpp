/*
 * Keeps a shared set of running owner-and-name handler pairs; only the first HandlerRun made for a
 * pair adds it, and only that one removes it when it is destroyed.
 */
#include "app/shell/HandlerRun.h"

#include <QPair>
#include <QSet>

namespace {

// The handlers running, by owner and name; the GUI thread's alone.
QSet<QPair<const QObject *, QByteArray>> &running()
{
    static QSet<QPair<const QObject *, QByteArray>> handlers;
    return handlers;
}

}  // namespace

HandlerRun::HandlerRun(const QObject *owner, const char *handler)
    : owner(owner), handler(handler), first(!running().contains({owner, this->handler}))
{
    if (first)
        running().insert({owner, this->handler});
}

HandlerRun::~HandlerRun()
{
    // A nested run leaves the pair in place, so the outer run still counts as running.
    if (first)
        running().remove({owner, handler});
}

bool HandlerRun::isRunning(const QObject *owner, const char *handler)
{
    return running().contains({owner, QByteArray(handler)});
}
