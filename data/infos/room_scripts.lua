-- Room scripts: Lua texts run after a delay when a room is entered. Records without
-- AlwaysRunScript run on the first visit only.
ROOM_SCRIPTS = {
}
