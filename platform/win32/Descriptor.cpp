/*
 * Closes the held number when the descriptor is destroyed, unless it holds none.
 */
#include "platform/win32/Descriptor.h"

#include <unistd.h>

Descriptor::~Descriptor()
{
    if (number >= 0)
        close(number);
}
