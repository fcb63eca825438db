-- pandoc filter for FXEDIT.TXT, the manual in the DOS zip: the user's manual as a DOS
-- user reads it.
--
-- Left out is what the manual marks for other readers with a pair of HTML comments,
-- which no Markdown viewer shows:
--   <!-- linux-only --> ... <!-- /linux-only -->    the Linux programs
--   <!-- source-only --> ... <!-- /source-only -->  files of the source tree
-- around whole blocks, or around words within a paragraph; a table row whose first cell
-- starts with an opening marker is left out whole. A marker without its partner stops
-- the build, so that a slip cannot leave half the Linux part in the DOS manual.
--
-- Besides: the two characters of the text that code page 437 lacks written as it can,
-- code of several words in quotes (plain text has no other mark for it), the headings
-- in capitals so that they stand out, the version (-M version=...) in the title, and a
-- last section naming the licence, LICENSE.TXT beside the manual in the zip, and a code
-- line too wide for 79 columns broken in two.
local MARKERS = { ["linux-only"] = true, ["source-only"] = true }

-- For a raw HTML element that is a marker: its name and whether it closes.
local function marker(element)
  if (element.t ~= "RawBlock" and element.t ~= "RawInline") or element.format ~= "html" then
    return nil
  end
  local slash, name = element.text:match("^<!%-%-%s*(/?)([%w-]+)%s*%-%->%s*$")
  if name and MARKERS[name] then
    return name, slash == "/"
  end
  return nil
end

-- Where a marker stands, for a refusal: the text around it.
local function near(list)
  local text = pandoc.utils.stringify(list)
  return #text > 60 and text:sub(1, 60) .. "..." or text
end

-- A list of blocks or of inlines without what lies between the markers, markers included.
local function without_marked(list)
  local kept = pandoc.List()
  local open = nil
  for _, element in ipairs(list) do
    local name, closing = marker(element)
    if name and not closing then
      if open then
        error("FXEDIT.TXT: <!-- " .. name .. " --> inside <!-- " .. open .. " -->, near: " ..
              near(list))
      end
      open = name
    elseif name then
      if open ~= name then
        error("FXEDIT.TXT: <!-- /" .. name .. " --> without its opening marker, near: " ..
              near(list))
      end
      open = nil
    elseif not open then
      kept:insert(element)
    end
  end
  if open then
    error("FXEDIT.TXT: <!-- " .. open .. " --> without <!-- /" .. open .. " -->, near: " ..
          near(list))
  end
  return kept
end

-- Whether a table row's first cell starts with an opening marker.
local function marked_row(row)
  local cell = row.cells[1]
  local first = cell and cell.contents[1]
  if not first or (first.t ~= "Plain" and first.t ~= "Para") or not first.content[1] then
    return false
  end
  local name, closing = marker(first.content[1])
  return name ~= nil and not closing
end

local rows = {
  Table = function(tbl)
    for _, body in ipairs(tbl.bodies) do
      local kept = pandoc.List()
      for _, row in ipairs(body.body) do
        if not marked_row(row) then
          kept:insert(row)
        end
      end
      body.body = kept
    end
    return tbl
  end,
}

local marked = {
  Blocks = without_marked,
  Inlines = without_marked,
  Pandoc = function(doc)
    local blocks = doc.blocks
    local version = doc.meta.version and pandoc.utils.stringify(doc.meta.version)
    if version and blocks[1] and blocks[1].t == "Header" then
      blocks[1].content:insert(pandoc.Str(","))
      blocks[1].content:insert(pandoc.Space())
      blocks[1].content:insert(pandoc.Str("version " .. version))
    end
    blocks:insert(pandoc.Header(2, pandoc.Inlines("Licence")))
    blocks:insert(pandoc.Para(pandoc.Inlines(
      "fxedit is free software under the MIT licence. LICENSE.TXT, beside this manual, " ..
      "is its full text.")))
    return doc
  end,
}

-- A code block's line that would pass column 79 once indented (pandoc indents code by 4)
-- is broken where it fits, at its last run of two blanks (between the key hints of the
-- editor screen's row 49, which fills all 80 columns) or else its last blank, the rest
-- on the next line two further in.
local CODE_WIDTH = 75

local function fitted(line)
  local lines = {}
  while #line > CODE_WIDTH do
    local head = line:sub(1, CODE_WIDTH + 1)
    local cut = head:match("^.*()  ") or head:match("^.*() ")
    if not cut or cut <= 3 then
      break
    end
    table.insert(lines, (line:sub(1, cut - 1):gsub("%s+$", "")))
    line = "  " .. line:sub(cut + 1):gsub("^%s+", "")
  end
  table.insert(lines, line)
  return table.concat(lines, "\n")
end

local plain_text = {
  CodeBlock = function(block)
    local lines = {}
    for line in (block.text .. "\n"):gmatch("(.-)\n") do
      table.insert(lines, fitted(line))
    end
    block.text = table.concat(lines, "\n")
    return block
  end,
  Str = function(s)
    return pandoc.Str((s.text:gsub("\u{00D7}", "x"):gsub("\u{2014}", "-")))
  end,
  Code = function(c)
    if c.text:find(" ") then
      return pandoc.Str('"' .. c.text .. '"')
    end
  end,
  Header = function(h)
    return pandoc.walk_block(h, {
      Str = function(s) return pandoc.Str(pandoc.text.upper(s.text)) end,
      Code = function(c) return pandoc.Str(pandoc.text.upper(c.text)) end,
    })
  end,
}

return { rows, marked, plain_text }
