#pragma once
// Reading a map file into the text layers, the objects and both grids.
#include <filesystem>
#include <optional>

#include "world/World.h"
#include "platform/LineReader.h"

// All of a map file the loader reads: the title and lines 1..60, each up to
// column 40. However large the file, no more of it is read or held.
constexpr TLineLimits MapFileLimits{MapLines + 1, MapColumns};

// Where the terrain picture is composed. The display implements it; the
// world only says which tile goes where.
class TMapPicture {
public:
  virtual ~TMapPicture() = default;
  // Tile `digit` (0..9) at cell row 1..30, column 1..40. Called row by row,
  // each row left to right, as each terrain character is converted.
  virtual void DrawTile(int row, int column, int digit) = 0;
  // Every tile is drawn and both grids are built: make the map surface.
  virtual void Finish() = 0;
};

// Loads the map. Errors are thrown (EFOpenError, EListError, EConvertError)
// after everything filled up to that point has been kept; nothing later runs.
// The grids are only ever set, never cleared. A NUL byte in the file is an
// ordinary character: no digit, no object.
void LoadMap(TWorld& world, const std::filesystem::path& path, TMapPicture* picture = nullptr);
void LoadMap(TWorld& world, const TLineList& lines, TMapPicture* picture = nullptr);

// The loaded map's terrain drawn again, as LoadMap draws it: every tile row
// by row, then Finish. For a map taken whole after it loaded apart.
void DrawTerrain(const TWorld& world, TMapPicture& picture);

// The file of the map the server announced (TWorld::FMapName) in dataDir's
// maps/. None when no name was announced or no such file is there.
std::optional<std::filesystem::path> AnnouncedMapFile(const std::string& mapName,
                                                      const std::filesystem::path& dataDir);
