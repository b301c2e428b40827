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

-- One key of every bone: breath 0..1; nod, tail, tip and twitch turns in degrees.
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
	local tail = -95 + p.tail
	keys.tail = { Pos = { 55, -7 }, Rot = tail }
	local tx, ty = Along(55, -7, tail, 64)
	keys.tail_tip = { Pos = { tx, ty }, Rot = -30 + p.tip }
	return keys
end

-- Draw order: the tail behind the body, the ears behind the head.
local BONES = {
	{ Name = "tail_tip", Img = "bganim/cat/tail_tip.png", Sort = 0 },
	{ Name = "tail", Img = "bganim/cat/tail.png", Sort = 1 },
	{ Name = "body", Img = "bganim/cat/body.png", Sort = 2 },
	{ Name = "ear_far", Img = "bganim/cat/ear.png", Sort = 3 },
	{ Name = "ear_near", Img = "bganim/cat/ear.png", Sort = 4 },
	{ Name = "head", Img = "bganim/cat/head.png", Sort = 5 },
}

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
