// Owns the precompiled common headers; holds no code of its own.
