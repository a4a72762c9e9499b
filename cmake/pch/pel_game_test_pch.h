// The game's test programs' common headers: the test framework's, and the
// project headers that most of those programs' folders include (the game
// record, models, characters, the field and its main game seam, the UI
// scenes), which otherwise take most of each folder's parse time.
#pragma once

#include "pel_test_pch.h"

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/model/cappmodel.h"
#include "rules/runtime/handheld.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "sys/task/ctask.h"
#include "ui/cuimanager.h"
#include "ui/scene/cruibasescene.h"
