/* The floor under the program's start and idle: a bare SDL2 program that does what
 * the program does at its edges, and nothing else.
 *
 *   bare_sdl frame [WIDTHxHEIGHT]   start SDL, draw one frame with the software
 *                                   renderer into a picture (the headless driver),
 *                                   and exit
 *   bare_sdl window [SECONDS]       a real window that draws once and then waits for
 *                                   events, as a still window does, until SECONDS
 *                                   (default 3600) have passed or it is closed
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Frame(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0) return fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()), 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : NULL;
    if (!renderer) return fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()), 1;
    SDL_SetRenderDrawColor(renderer, 32, 32, 40, 255);
    SDL_RenderClear(renderer);
    SDL_Rect box = {width / 8, height / 8, width * 3 / 4, height / 10};
    SDL_SetRenderDrawColor(renderer, 200, 120, 40, 255);
    SDL_RenderFillRect(renderer, &box);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}

static int Window(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()), 1;
    SDL_Window* window = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
    if (!renderer) return fprintf(stderr, "bare_sdl: %s\n", SDL_GetError()), 1;
    const Uint64 end = SDL_GetTicks64() + (Uint64)(seconds * 1000);
    int draw = 1;
    while (SDL_GetTicks64() < end) {
        if (draw) {
            SDL_SetRenderDrawColor(renderer, 32, 32, 40, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            draw = 0;
        }
        SDL_Event event;
        /* Asleep until an event or the end: a still window wakes for nothing. */
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        if (!SDL_WaitEventTimeout(&event, (int)SDL_min(end - now, 60 * 60 * 1000))) continue;
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT) draw = 1;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "frame") == 0) {
        int width = 540, height = 960;
        if (argc >= 3 && sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
        return Frame(width, height);
    }
    if (argc >= 2 && strcmp(argv[1], "window") == 0) return Window(argc >= 3 ? atof(argv[2]) : 3600);
    fprintf(stderr, "usage: bare_sdl frame [WIDTHxHEIGHT] | window [SECONDS]\n");
    return 2;
}
