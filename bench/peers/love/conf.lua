-- The window of the side-by-side sprite scene: 640 x 480, no vertical sync, no
-- depth, stencil or multisampling (as the other programs), and only the modules
-- the scene uses.
function love.conf(t)
  t.identity = "velmora-peers"
  t.window.title = "peer_love"
  t.window.width, t.window.height = 640, 480
  t.window.resizable = false
  t.window.highdpi = false
  t.window.vsync = 0
  t.window.msaa = 0
  t.window.depth = nil
  t.window.stencil = false
  for _, unused in ipairs({ "audio", "sound", "joystick", "physics", "video", "touch", "thread" }) do
    t.modules[unused] = false
  end
end
