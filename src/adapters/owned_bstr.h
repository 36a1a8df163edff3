#pragma once

#include "platform/adapter_platform.h"

// A BSTR made from a text and freed at the end of its scope. It is null when the allocation
// failed: the caller then treats the call it was made for as failed, instead of the exception
// that the compiler's _bstr_t would throw.
class OwnedBstr {
public:
    explicit OwnedBstr(const wchar_t* text) : text_(WmiApi.sysAllocString(text)) {}
    ~OwnedBstr() { WmiApi.sysFreeString(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    BSTR get() const { return text_; }

private:
    BSTR text_;
};
