// InvTransfer: the polymorphic base of the inventory-transfer engine of the
// contract library. It has nothing but its virtual destructor.
#pragma once

class InvTransfer {
public:
    InvTransfer() = default;
    virtual ~InvTransfer();
};
