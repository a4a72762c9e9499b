#pragma once

// The farm animals as the animal shops and the ranch pages count them,
// read from the running game's barn and coop. Every count is 0 (and the
// nest flag false) while no game runs.

// Barn places examined: level x 8 + 8, at most 16; coop: level x 4 + 4, at
// most 8.
int CountBarnCows();
// Sheep of variant 0 and of variant 1.
int CountBarnSheepA();
int CountBarnSheepB();
int CountCoopHens();
int CountCoopRabbits();

// Over the building's capacity: the animals of the kind whose pregnancy
// byte is set.
int CountPregnantCows();
int CountPregnantSheepA();
int CountPregnantSheepB();
int CountPregnantRabbits();

// The coop's incubating nest holds an egg.
bool HasCoopNestFlag();
