# Every source of the program, by layer: the game's own build and the
# browser's take the same lists. Nothing is globbed, so a new file is one
# line here; cmake/Layers.cmake refuses one that is left out.

# The game, and beneath it the old PC and the operating system's calls of the
# safe save: no SDL, X11, libpng or browser.
set(DURIX_GAME_SOURCES
  src/pc/base64.cpp
  src/pc/console.cpp
  src/pc/console_font.cpp
  src/pc/cp437.cpp
  src/pc/dirty_region.cpp
  src/pc/framebuffer.cpp
  src/pc/graphics.cpp
  src/pc/hershey_font.cpp
  src/pc/host.cpp
  src/pc/idle.cpp
  src/pc/input_clock.cpp
  src/pc/keyboard.cpp
  src/pc/mouse.cpp
  src/pc/render.cpp
  src/pc/reset.cpp
  src/pc/speaker.cpp
  src/pc/stroke_font.cpp
  src/os/file_system.cpp
  src/os/held_signals.cpp
  src/os/path.cpp
  src/os/safe_file.cpp
  src/os/temporary_file.cpp
  src/state/game_state.cpp
  src/state/random.cpp
  src/screen/board_screen.cpp
  src/screen/cues.cpp
  src/words/game_words.cpp
  src/words/words_buffer.cpp
  src/rules/capture.cpp
  src/ai/candidate_tree.cpp
  src/ai/choose_move.cpp
  src/ai/computer_turn.cpp
  src/ai/evaluate.cpp
  src/ai/node_pool.cpp
  src/play/play_game.cpp
  src/results/final_score.cpp
  src/results/results_file.cpp
  src/results/results_format.cpp
  src/results/top_ten.cpp
  src/results/top_ten_table.cpp
  src/cycle/main_loop.cpp
  src/cycle/new_game.cpp
  src/cycle/reset.cpp
  src/record/record_binary.cpp
  src/record/record_keeper.cpp
  src/record/record_start.cpp
  src/record/record_text.cpp
  src/record/watch_tables.cpp)

# What the hosts that show the game to a player share: the frame pacer, the
# letterbox, the scalers.
set(DURIX_HOST_SOURCES
  src/host/frame_pacer.cpp
  src/host/host_key.cpp
  src/host/input_script.cpp
  src/host/held_input.cpp
  src/host/paced_clock.cpp
  src/host/watch.cpp
  src/host/real_time_host.cpp
  src/host/letterbox.cpp
  src/host/scaler.cpp
  src/host/sharp_scale.cpp
  src/host/speaker_cone.cpp)

# The window's host: SDL2 and X11.
set(DURIX_SDL_HOST_SOURCES
  src/host/sdl/sdl_clock.cpp
  src/host/sdl/sdl_host.cpp
  src/host/sdl/sdl_keys.cpp
  src/host/sdl/sdl_quiet.cpp
  src/host/sdl/sdl_speaker.cpp
  src/host/sdl/sdl_speech.cpp
  src/host/sdl/sdl_window.cpp
  src/host/sdl/tone_wave.cpp
  src/host/sdl/x11_window.cpp)

# The scripted host that tests and tools drive (libpng for its screenshots).
set(DURIX_SCRIPTED_HOST_SOURCES
  src/host/scripted/png_shot.cpp
  src/host/scripted/scripted_host.cpp)

# The page's plain logic, built natively too so that its tests run there.
set(DURIX_WEB_LOGIC_SOURCES
  src/host/web/page_controls.cpp
  src/host/web/page_offers.cpp
  src/host/web/stored_table.cpp
  src/host/web/web_keys.cpp)

# The page's host: the only C++ that talks to the browser (browser build only).
set(DURIX_WEB_HOST_SOURCES
  src/host/web/browser/page_bridge.cpp
  src/host/web/browser/web_host.cpp
  src/host/web/browser/web_input.cpp
  src/host/web/browser/web_storage.cpp)
