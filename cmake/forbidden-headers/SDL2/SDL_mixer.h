#pragma once
#error \
    "Only engine/render, engine/audio and engine/desktop talk to SDL2: use the engine's renderer, input, audio and program."
