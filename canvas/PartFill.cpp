/*
 * Hands out one PartFill record, created on first use and shared.
 */
#include "canvas/PartFill.h"

PartFill& PartFill::part() {
    static PartFill instance;
    return instance;
}
