#pragma once

#include <cstddef>
#include <string>

#include "storage/save/savebytes.h"

namespace pel {

// Base of the save models. Models are owned by value and never deleted
// through the base, so the destructor is protected rather than virtual.
class CMsgModelBase {
public:
    CMsgModelBase() : m_name("CMsgModelBase") {}

    virtual const std::string& Name() const { return m_name; }
    virtual void Pack(save::Packer& /*packer*/) const {}
    virtual void Unpack(const char* /*data*/, std::size_t /*length*/) {}

protected:
    ~CMsgModelBase() = default;
    CMsgModelBase(const CMsgModelBase&) = default;
    CMsgModelBase& operator=(const CMsgModelBase&) = default;

private:
    std::string m_name;
};

} // namespace pel
