#include "storage/save/csavemodel.h"

#include <memory>

const std::string& CSaveModel::Name() const
{
    static const std::string name = "savemodel";
    return name;
}

void CSaveModel::Pack(pel::save::Packer& packer) const
{
    pel::save::PackField(packer, const_cast<CSaveModel&>(*this));
}

void CSaveModel::Unpack(const char* data, std::size_t length)
{
    msgpack::object_handle oh = pel::save::UnpackPayload(data, length);
    // The record is large: the copy lives on the heap.
    auto work = std::make_unique<CSaveModel>(*this);
    pel::save::ReadField(oh.get(), *work);
    *this = *work;
}
