// pel-menudata <out> <kind>: writes a shop table ("shop"), a recipe table
// ("cook") or a malformed shop table: "past" (a row running past the
// container), "noname" (a name without its NUL), "short" (a short value
// block), "cut" (the file cut inside a row), "negative" (a negative row
// count), "zero" (a sub-chunk of size 0).
#include <cstdio>
#include <string>

#include "menudata/menudatawriter.h"

using namespace pel::menuw;

namespace {

Table SampleShop()
{
    Table t;
    t.rows.push_back(ShopRow("icon_seed", Words(32, {{3, 1}, {4, 0}, {6, 120}, {15, 2}, {16, 1}, {17, 1}, {18, 30}}), 1, 2, 3));
    t.rows.push_back(ShopRow("", Words(32, {{3, 1}, {4, 1}, {6, 500}, {15, 1}, {16, 1}, {17, 2}, {18, 8}})));
    t.rows.push_back(ShopRow("barn", Words(32, {{2, 1}, {3, 3}, {4, 0}, {6, 3000}, {15, 0}, {21, 100}, {22, 101}})));
    return t;
}

Bytes Sample(const std::string& kind)
{
    if (kind == "shop") return Build(SampleShop());
    if (kind == "cook") {
        Table t;
        for (int32_t r = 0; r < 3; ++r) t.rows.push_back(CookRow(Words(51, {{0, r}, {1, r == 2 ? 1 : 0}, {2, 200 + r}})));
        return Build(t);
    }
    Table t = SampleShop();
    if (kind == "past") t.rows[1].sizeWord = 4096;
    else if (kind == "noname") t.rows[0].subs[0] = {"NAME", {'a', 'b', 'c'}, std::nullopt};
    else if (kind == "short") t.rows[0].subs[1].data.resize(10);
    else if (kind == "negative") t.count = -3;
    else if (kind == "zero") t.rows[0].subs[0].sizeWord = 0;
    else if (kind != "cut") return {};
    Bytes b = Build(t);
    if (kind == "cut") b.resize(b.size() - 40);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    const Bytes bytes = argc > 2 ? Sample(argv[2]) : Bytes();
    if (bytes.empty()) {
        std::fprintf(stderr, "usage: pel-menudata <out> shop|cook|past|noname|short|cut|negative|zero\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
