// pel-saveslot DIR: writes DIR/slot_fresh and DIR/slot_played, the seeds of
// the save payload fuzzer.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "rules/state/farmmaindata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/rules/farmmainlayout.h"

namespace {

// Packs the model into memory first, then writes a byte of 1 followed by the packed data. The
// result is the stream's state after the writes, so a path that cannot be opened gives false as
// well.
bool WriteSeed(const std::string& path, const CSaveModel& model)
{
    msgpack::sbuffer buf;
    pel::save::Packer pk(buf);
    model.Pack(pk);
    std::ofstream out(path, std::ios::binary);
    out.put('\x01');
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pel-saveslot DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto fresh = std::make_unique<CSaveModel>();
    auto played = std::make_unique<CSaveModel>();
    // A reference, so the changes below go into the model that is written as slot_played; fresh
    // stays as constructed.
    FARMMAIN::FarmMainData& d = played->FarmMain();
    d.money.Earn(1234);
    d.money.RollDay();
    d.player.rucksack.AddItem(5, 2, false);
    d.basket.AddItem(FARMMAIN::ItemRecord::FromItemId(3));
    d.events.pending = {12, 13};
    d.forage.areaLists[4].push_back({21, 2, 80, 96, 1, 3, nullptr});
    d.farm.coop.slots[0].present = 1;
    d.farm.coop.slots[0].record = FARMMAIN::AnimalRecord::MakeHen(u"Nell", FARMMAIN::MapLocation{}, 3, 2, 0);
    played->m_slot = 2;
    played->m_saveCount = 3;
    played->m_saveTime = 1700000000;
    StashedObject o;
    o.key = 7;
    played->m_stashes.objects.push_back(o);
    // The || stops at the first failure: if slot_fresh cannot be written, slot_played is not
    // tried, and if the second fails, the first file stays behind.
    if (!WriteSeed(dir + "/slot_fresh", *fresh) || !WriteSeed(dir + "/slot_played", *played)) {
        std::fprintf(stderr, "pel-saveslot: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
