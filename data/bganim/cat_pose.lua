-- The sleeping cat's skeleton, shared by its animations (run by "dofile" from each ".sbp").
-- Positions are pixels from the figure's anchor, the ground under the cat, y downwards; a bone
-- at rotation 0 points up the screen and positive rotations turn it anticlockwise.

-- (x, y) turned anticlockwise by deg degrees.
local function Turn(x, y, deg)
	local r = math.rad(deg)
	return x * math.cos(r) + y * math.sin(r), -x * math.sin(r) + y * math.cos(r)
end

-- The far end of a bone of that length starting at (x, y).
local function Along(x, y, deg, length)
	local r = math.rad(deg)
	return x - math.sin(r) * length, y - math.cos(r) * length
end

-- The tail: pieces of this many pixels each, from the body out to the tip.
local TAIL_PIECES, TAIL_PIECE = 6, 16

-- One key of every bone: breath 0..1; nod, tail, tip and twitch turns in degrees; sway the
-- degrees of a wave running down the tail at angle `wave` (radians).
local function Pose(p)
	local keys = {}
	local lift = -1.5 * p.breath
	keys.body = { Pos = { 0, lift }, Rot = 1.2 * p.breath }
	local hx, hy = -51, -4 + lift * 1.3
	keys.head = { Pos = { hx, hy }, Rot = p.nod }
	local ax, ay = Turn(12, -38, p.nod)
	keys.ear_far = { Pos = { hx + ax, hy + ay }, Rot = -20 + p.nod }
	local bx, by = Turn(-8, -40, p.nod)
	keys.ear_near = { Pos = { hx + bx, hy + by }, Rot = 15 + p.nod + p.twitch }
	-- The tail lies out to the right and curls up towards its tip; each piece turns a little more.
	local base, tip = -100 + p.tail, -25 + p.tip
	local x, y = 55, -7
	for i = 1, TAIL_PIECES do
		local t = (i - 1) / (TAIL_PIECES - 1)
		local rot = base + (tip - base) * t * t + (p.sway or 0) * t * math.sin((p.wave or 0) - 1.1 * i)
		keys["tail" .. i] = { Pos = { x, y }, Rot = rot }
		keys["tail" .. i .. "_ink"] = { Pos = { x, y }, Rot = rot }
		x, y = Along(x, y, rot, TAIL_PIECE)
	end
	return keys
end

-- Draw order: the tail behind the body (every piece's outline behind all of its fur, so the
-- tail has one outline), the ears behind the head.
local BONES = {}
for i = 1, TAIL_PIECES do
	BONES[#BONES + 1] = { Name = "tail" .. i .. "_ink", Img = "bganim/cat/tail_" .. i .. "_ink.png", Sort = 0 }
end
for i = 1, TAIL_PIECES do
	BONES[#BONES + 1] = { Name = "tail" .. i, Img = "bganim/cat/tail_" .. i .. ".png", Sort = i }
end
for i, b in ipairs({ "body", "ear_far", "ear_near", "head" }) do
	local img = b:find("ear") and "bganim/cat/ear.png" or "bganim/cat/" .. b .. ".png"
	BONES[#BONES + 1] = { Name = b, Img = img, Sort = TAIL_PIECES + i }
end

-- The table "AnimationData" of frameCount frames posed by poseAt(frame), frames from 0.
function CatAnimation(frameCount, poseAt)
	local data = {}
	for i, b in ipairs(BONES) do
		data[i] = { Name = b.Name, DefaultImg = b.Img, DefaultsortL = b.Sort, DefaultsortR = b.Sort, Frames = {} }
	end
	for f = 0, frameCount - 1 do
		local keys = Pose(poseAt(f))
		for i, b in ipairs(BONES) do
			data[i].Frames[f + 1] = keys[b.Name]
		end
	end
	return data
end
