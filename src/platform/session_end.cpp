#include "session_end.h"

#include <QSessionManager>

namespace pkp {

bool QtSessionEnd::allowsInteraction()
{
    return manager_.allowsInteraction();
}

void QtSessionEnd::cancel()
{
    manager_.cancel();
}

void QtSessionEnd::release()
{
    manager_.release();
}

} // namespace pkp
