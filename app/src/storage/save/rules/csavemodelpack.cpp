// The save model's construction, copying and packing around the game-state record.
#include "storage/save/csavemodel.h"

#include <memory>

#include "rules/state/farmmaindata.h"
#include "storage/save/rules/farmmainlayout.h"

// The record exists from construction on: copying and assignment dereference m_farmMain with no
// null check.
CSaveModel::CSaveModel() : m_farmMain(std::make_unique<FARMMAIN::FarmMainData>(FARMMAIN::FarmMainData::FromSave())) {}

CSaveModel::CSaveModel(const CSaveModel& other)
    : pel::CMsgModelBase(other), m_slot(other.m_slot), m_saveCount(other.m_saveCount), m_third(other.m_third),
      m_stashes(other.m_stashes), m_saveTime(other.m_saveTime), m_flags(other.m_flags), m_reserved(other.m_reserved),
      m_farmMain(std::make_unique<FARMMAIN::FarmMainData>(*other.m_farmMain))
{
}

// Copies into the record already allocated, so references to it stay valid. A new member has to be
// added both here and in the copy constructor.
CSaveModel& CSaveModel::operator=(const CSaveModel& other)
{
    if (this == &other) return *this;
    pel::CMsgModelBase::operator=(other);
    m_slot = other.m_slot;
    m_saveCount = other.m_saveCount;
    m_third = other.m_third;
    *m_farmMain = *other.m_farmMain;
    m_stashes = other.m_stashes;
    m_saveTime = other.m_saveTime;
    m_flags = other.m_flags;
    m_reserved = other.m_reserved;
    return *this;
}

CSaveModel::~CSaveModel() = default;

const std::string& CSaveModel::Name() const
{
    static const std::string name = "savemodel";
    return name;
}

void CSaveModel::Pack(pel::save::Packer& packer) const
{
    // The layout binds its fields as non-const references, for writing as for reading, hence the
    // cast.
    pel::save::PackField(packer, const_cast<CSaveModel&>(*this));
}

void CSaveModel::Unpack(const char* data, std::size_t length)
{
    // The handle owns the decoded objects, so it must live until the read below is done.
    msgpack::object_handle oh = pel::save::UnpackPayload(data, length);
    // The record is large: the copy lives on the heap.
    auto work = std::make_unique<CSaveModel>(*this);
    // Read into the copy, so that an exception thrown on the way leaves this model as it was.
    pel::save::ReadField(oh.get(), *work);
    *this = *work;
}
