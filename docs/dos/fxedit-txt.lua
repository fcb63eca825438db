-- pandoc filter for FXEDIT.TXT, the manual in the DOS zip: the manual without its
-- Linux part (the blocks between <!-- linux-only --> and <!-- /linux-only -->), with
-- the two characters of the text that code page 437 lacks written as it can, code of
-- several words in quotes (plain text has no other mark for it), the headings in
-- capitals so that they stand out, and the version (-M version=...) in the title.
local function marker(block, name)
  return block.t == "RawBlock" and block.format == "html" and
      block.text:match("^<!%-%-%s*" .. name .. "%s*%-%->%s*$") ~= nil
end

function Pandoc(doc)
  local kept = {}
  local skipping = false
  for _, block in ipairs(doc.blocks) do
    if marker(block, "linux%-only") then
      skipping = true
    elseif marker(block, "/linux%-only") then
      skipping = false
    elseif not skipping then
      table.insert(kept, block)
    end
  end
  doc.blocks = kept
  local version = doc.meta.version and pandoc.utils.stringify(doc.meta.version)
  if version and kept[1] and kept[1].t == "Header" then
    kept[1].content:insert(pandoc.Str(","))
    kept[1].content:insert(pandoc.Space())
    kept[1].content:insert(pandoc.Str("version " .. version))
  end
  return doc
end

function Str(s)
  return pandoc.Str((s.text:gsub("\u{00D7}", "x"):gsub("\u{2014}", "-")))
end

function Code(c)
  if c.text:find(" ") then
    return pandoc.Str('"' .. c.text .. '"')
  end
end

function Header(h)
  return pandoc.walk_block(h, {
    Str = function(s) return pandoc.Str(pandoc.text.upper(s.text)) end,
    Code = function(c) return pandoc.Str(pandoc.text.upper(c.text)) end,
  })
end
