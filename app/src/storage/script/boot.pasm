; The boot script: the top-level flow of play. The program embeds its image
; as "./script/program/boot.bin".
;   G0  1 when the title is reached again after play (the title skips its logos)
;   G4  the result of the title (0 new game, 1 load) and of character
;       making (0 done, 1 cancelled)
;   L16 unused, L17 set once the resident tasks exist
.threads @boot
.locals 18
.flags 0

@boot:
    set L16, 0
    set L17, 0
    set G0, 0
    call @resident
    call @empty
    call @fadein                ; never returns: the flow runs on from here

@fadein:
    fade 9, 1, 0, 0             ; type 1
    fade 0, 1, 0, 0             ; over one frame
    fade 1, 0, 0, 0             ; wait until finished
    fade 9, 0, 0, 0             ; type 0
    fade 0, 30, 0, 0            ; over 30 frames
    fade 1, 0, 0, 0

@title:
    task 0, 3100, 1001          ; the title
    task 2, 3100, L0            ; wait while it runs
    jeq G4, 0, @charamake
    jeq G4, 1, @maingame

@charamake:
    task 0, 1001, 1002          ; character making
    task 2, 1001, L0
    jeq G4, 0, @maingame
    set G0, 1
    jeq G4, 1, @title

@maingame:
    set G0, 0
    task 0, 100, 99             ; the main game
    task 2, 100, L0
    set G0, 1
    jmp @title

@empty:
    ret

@resident:
    jeq L17, 1, @resident_end
    task 0, 15000, 100          ; the screen fade
    task 0, 20000, 10           ; known to no factory: creates nothing
    task 0, 3200, 20            ; the pointer scene
    wait 1
    task 0, 10001, 0            ; the shared-values holder (priority 0 means 100)
    set L17, 1
@resident_end:
    ret
