#include "brastow/invtransfer.h"

// Out of line, so the class's type information lives in this library alone.
InvTransfer::~InvTransfer() = default;
