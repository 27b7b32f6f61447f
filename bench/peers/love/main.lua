-- The side-by-side sprite scene (bench/peers/scene.h) drawn with LOVE 11: all
-- N sprites in one "stream" SpriteBatch whose entries move every frame, so a
-- frame is one clear, one draw and the buffer swap.
--
-- usage: love bench/peers/love spritebatch N FRAMES SPRITE.png [SHOT.png]
-- Prints one line on stdout: "love spritebatch N MEAN_MS P95_MS" over FRAMES
-- timed frames after the warm-up frames; a timed frame is the position update,
-- the drawing, present() and glFinish, on love.timer's monotonic clock. Event
-- polling is outside the timed part. With SHOT.png, one more frame is drawn and
-- written there (captured before it is shown), as bunnymark does.
local ffi = require("ffi")
ffi.cdef([[ void *SDL_GL_GetProcAddress(const char *proc); ]])

local WIDTH, HEIGHT, SPRITE, WARMUP = 640, 480, 32, 60
local BACKGROUND = { 32, 32, 48 }

-- The bodies of scene.h: Park-Miller from 12345, four numbers per body.
local function makeBodies(n)
  local seed = 12345
  local function nextNumber()
    seed = seed * 16807 % 2147483647
    return seed / 2147483647
  end
  local x, y, vx, vy = {}, {}, {}, {}
  for i = 1, n do
    x[i] = nextNumber() * (WIDTH - SPRITE)
    y[i] = nextNumber() * (HEIGHT - SPRITE)
    vx[i] = (nextNumber() * 2 - 1) * 4
    vy[i] = (nextNumber() * 2 - 1) * 4
  end
  return x, y, vx, vy
end

local function fail(message)
  io.stderr:write("peer_love: ", message, "\n")
  return function() return 1 end
end

-- An error ends the program with a message instead of LOVE's error screen,
-- which would wait for a player.
function love.errorhandler(message)
  return fail(debug.traceback(tostring(message), 2))
end

local function readImage(path)
  local file, err = io.open(path, "rb")
  if not file then return nil, err end
  local bytes = file:read("*a")
  file:close()
  local ok, image = pcall(function()
    return love.graphics.newImage(love.image.newImageData(love.filesystem.newFileData(bytes, path)))
  end)
  if not ok then return nil, path .. ": " .. tostring(image) end
  return image
end

local function writeShot(imageData, path)
  imageData:mapPixel(function(_x, _y, r, g, b) return r, g, b, 1 end)  -- the window's colour, opaque
  local file = io.open(path, "wb")
  if not file then
    io.stderr:write("peer_love: cannot write ", path, "\n")
    return
  end
  file:write(imageData:encode("png"):getString())
  file:close()
end

function love.run()
  local args = love.arg.parseGameArguments(arg)
  local n, frames = tonumber(args[2]), tonumber(args[3])
  if args[1] ~= "spritebatch" or not n or not frames or n < 0 or frames <= 0 or not args[4] then
    return fail("usage: love bench/peers/love spritebatch N FRAMES SPRITE.png [SHOT.png]")
  end
  local shotPath = args[5]
  local image, err = readImage(args[4])
  if not image then return fail("cannot read " .. tostring(err)) end
  image:setFilter("linear", "linear")  -- bilinear, no mipmaps

  local glFinish = ffi.cast("void (*)(void)", ffi.C.SDL_GL_GetProcAddress("glFinish"))
  local glGetString = ffi.cast("const char *(*)(unsigned int)", ffi.C.SDL_GL_GetProcAddress("glGetString"))

  local x, y, vx, vy = makeBodies(n)
  local batch = love.graphics.newSpriteBatch(image, math.max(n, 1), "stream")
  for i = 1, n do batch:add(x[i], y[i]) end

  local maxX, maxY = WIDTH - SPRITE, HEIGHT - SPRITE
  local r, g, b = BACKGROUND[1] / 255, BACKGROUND[2] / 255, BACKGROUND[3] / 255
  local function draw()
    for i = 1, n do
      local px, py = x[i] + vx[i], y[i] + vy[i]
      if px < 0 then px, vx[i] = -px, -vx[i] elseif px > maxX then px, vx[i] = 2 * maxX - px, -vx[i] end
      if py < 0 then py, vy[i] = -py, -vy[i] elseif py > maxY then py, vy[i] = 2 * maxY - py, -vy[i] end
      x[i], y[i] = px, py
      batch:set(i, px, py)
    end
    love.graphics.origin()
    love.graphics.clear(r, g, b, 1)
    love.graphics.setColor(1, 1, 1, 1)
    love.graphics.setBlendMode("alpha")
    love.graphics.draw(batch, 0, 0)
  end

  local ms, frame = {}, 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 1 end
    end
    if frame < WARMUP + frames then
      local t0 = love.timer.getTime()
      draw()
      love.graphics.present()
      glFinish()
      local t1 = love.timer.getTime()
      if frame >= WARMUP then ms[#ms + 1] = (t1 - t0) * 1000 end
      frame = frame + 1
      return nil
    end

    if shotPath then
      draw()
      love.graphics.captureScreenshot(function(imageData) writeShot(imageData, shotPath) end)
      love.graphics.present()
    end
    local _, version, _, device = love.graphics.getRendererInfo()
    io.stderr:write(("# love GL_RENDERER=%s GL_VERSION=%s (%s)\n"):format(
      ffi.string(glGetString(0x1F01)), ffi.string(glGetString(0x1F02)), tostring(device or version)))

    local sum = 0
    for _, v in ipairs(ms) do sum = sum + v end
    table.sort(ms)
    io.write(("love spritebatch %d %.3f %.3f\n"):format(n, sum / #ms, ms[math.ceil(0.95 * #ms)]))
    io.stdout:flush()
    return 0
  end
end
