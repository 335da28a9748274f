#pragma once

#include "programa/common/business_fields.h"

namespace stel {

// Whom a message is about, and where it goes.
struct Contact {
  Text<8> member_no;
  Text<16> reference;  // Of the loan or account; blank in a message to a client as such.
  PhoneNumber DestinationPhone;
};

struct Message {
  Contact contact;
  Text<140> text;
};

}  // namespace stel
