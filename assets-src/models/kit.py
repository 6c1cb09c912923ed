"""Shared helpers for the model scripts: palette, mesh builders and the glTF export.

Every builder takes glTF coordinates (metres, +X left of a character facing +Z,
+Y up, +Z forward) and converts to Blender's Z-up space itself, so that the
model scripts read in the same axes as the engine.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

# One small palette for the whole game: flat base colours, no textures.
PALETTE = {
    "Skin": (0.93, 0.70, 0.55),
    "SkinDark": (0.80, 0.55, 0.42),
    "Hair": (0.35, 0.20, 0.10),
    "HairGrey": (0.55, 0.55, 0.55),
    "White": (0.95, 0.95, 0.92),
    "Black": (0.05, 0.05, 0.06),
    "Red": (0.80, 0.15, 0.12),
    "DarkRed": (0.45, 0.08, 0.08),
    "Orange": (0.95, 0.38, 0.05),
    "Yellow": (0.98, 0.82, 0.20),
    "Green": (0.30, 0.62, 0.25),
    "DarkGreen": (0.16, 0.36, 0.16),
    "Grass": (0.36, 0.66, 0.28),
    "Blue": (0.20, 0.40, 0.80),
    "Denim": (0.22, 0.30, 0.50),
    "Navy": (0.12, 0.15, 0.30),
    "LightBlue": (0.60, 0.80, 0.95),
    "Water": (0.35, 0.65, 0.85),
    "Purple": (0.50, 0.30, 0.65),
    "Pink": (0.95, 0.60, 0.70),
    "Wood": (0.60, 0.40, 0.22),
    "DarkWood": (0.36, 0.22, 0.12),
    "LightWood": (0.82, 0.66, 0.45),
    "Oak": (0.72, 0.54, 0.34),
    "Plaster": (0.90, 0.87, 0.80),
    "Tile": (0.80, 0.80, 0.76),
    "Grey": (0.50, 0.50, 0.52),
    "DarkGrey": (0.25, 0.25, 0.27),
    "Metal": (0.70, 0.72, 0.75),
    "Rust": (0.62, 0.30, 0.12),
    "Brick": (0.65, 0.30, 0.22),
    "Fabric": (0.45, 0.55, 0.35),
    "Cushion": (0.65, 0.35, 0.30),
    "Cream": (0.96, 0.90, 0.72),
    "Cookie": (0.80, 0.58, 0.30),
    "Soil": (0.35, 0.24, 0.15),
    "Fire": (1.00, 0.55, 0.10),
    "Paper": (0.97, 0.97, 0.93),
    "Board": (0.15, 0.30, 0.20),
    "Glass": (0.70, 0.88, 0.95),
}
METALLIC = {"Metal": 0.6}
ALPHA = {"Glass": 0.3}

# glTF (x, y, z) -> Blender (x, -z, y)
AXES = Matrix(((1, 0, 0), (0, 0, -1), (0, 1, 0)))


def bl(p):
    """A glTF-space point or direction in Blender space."""
    return AXES @ Vector(p)


def rotation(deg):
    """A Blender-space rotation matrix from (x, y, z) degrees about the glTF axes."""
    rx, ry, rz = (math.radians(a) for a in deg)
    # glTF X = Blender X, glTF Y = Blender Z, glTF Z = Blender -Y
    return (Matrix.Rotation(ry, 4, "Z") @ Matrix.Rotation(rx, 4, "X")
            @ Matrix.Rotation(-rz, 4, "Y"))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 24


def material(name):
    mat = bpy.data.materials.get(name)
    if mat is None:
        mat = bpy.data.materials.new(name)
        mat.use_nodes = True
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (*PALETTE[name], 1.0)
        bsdf.inputs["Roughness"].default_value = 0.85
        bsdf.inputs["Metallic"].default_value = METALLIC.get(name, 0.0)
        bsdf.inputs["IOR"].default_value = 1.5  # glTF's own: no extension needed
        mat.use_backface_culling = True  # every part is a closed solid
        alpha = ALPHA.get(name, 1.0)
        if alpha < 1.0:
            bsdf.inputs["Alpha"].default_value = alpha
            mat.blend_method = "BLEND"
        mat.diffuse_color = (*PALETTE[name], alpha)
    return mat


class Mesh:
    """Collects primitives into one bmesh; each primitive has a material and,
    for characters, the one bone it follows (rigid weighting)."""

    def __init__(self):
        self.bm = bmesh.new()
        self.deform = self.bm.verts.layers.deform.verify()
        self.materials = []
        self.groups = []

    def _index(self, names, name):
        if name not in names:
            names.append(name)
        return names.index(name)

    def _tag(self, verts, mat, bone):
        mi = self._index(self.materials, mat)
        faces = {f for v in verts for f in v.link_faces}
        for f in faces:
            f.material_index = mi
            f.smooth = False
        if bone is not None:
            gi = self._index(self.groups, bone)
            for v in verts:
                v[self.deform][gi] = 1.0
        return verts

    @staticmethod
    def _matrix(at, rot, scale):
        m = Matrix.Translation(bl(at)) @ rotation(rot)
        s = bl(scale)
        return m @ Matrix.Diagonal((abs(s.x), abs(s.y), abs(s.z), 1.0))

    def box(self, size, at, mat, rot=(0, 0, 0), bone=None):
        """A box of size (w, h, d) centred at `at`."""
        r = bmesh.ops.create_cube(self.bm, size=1.0, matrix=self._matrix(at, rot, size))
        return self._tag(r["verts"], mat, bone)

    def slab(self, x0, x1, y0, y1, z0, z1, mat, bone=None):
        """An axis-aligned box between two corners (in either order)."""
        return self.box((abs(x1 - x0), abs(y1 - y0), abs(z1 - z0)),
                        ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), mat, bone=bone)

    def cyl(self, radius, height, at, mat, segments=8, radius2=None, rot=(0, 0, 0),
            bone=None, scale=(1, 1, 1)):
        """A cylinder (or cone, with radius2) along +Y, centred at `at`."""
        r2 = radius if radius2 is None else radius2
        r = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments,
                                  radius1=radius, radius2=r2, depth=height,
                                  matrix=self._matrix(at, rot, scale))
        return self._tag(r["verts"], mat, bone)

    def limb(self, a, b, r1, r2, mat, segments=6, bone=None):
        """A tapered cylinder from point a to point b."""
        pa, pb = bl(a), bl(b)
        d = pb - pa
        m = (Matrix.Translation((pa + pb) / 2)
             @ d.to_track_quat("Z", "Y").to_matrix().to_4x4())
        r = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments,
                                  radius1=r1, radius2=r2, depth=d.length, matrix=m)
        return self._tag(r["verts"], mat, bone)

    def prism(self, profile, x0, x1, mat, bone=None):
        """A convex (y, z) outline extruded along x from x0 to x1 (wedges, roofs)."""
        left = [self.bm.verts.new(bl((x0, y, z))) for y, z in profile]
        right = [self.bm.verts.new(bl((x1, y, z))) for y, z in profile]
        return self._solid(left, right, mat, bone)

    def _solid(self, cap, other, mat, bone):
        """Closes two matching outlines into a solid with outward normals."""
        faces = [self.bm.faces.new(cap), self.bm.faces.new(other[::-1])]
        n = len(cap)
        for i in range(n):
            j = (i + 1) % n
            faces.append(self.bm.faces.new((cap[i], cap[j], other[j], other[i])))
        bmesh.ops.recalc_face_normals(self.bm, faces=faces)
        return self._tag(cap + other, mat, bone)

    def plate(self, outline, z0, z1, mat, bone=None):
        """A convex (x, y) outline extruded along z from z0 to z1 (gable ends)."""
        front = [self.bm.verts.new(bl((x, y, z1))) for x, y in outline]
        back = [self.bm.verts.new(bl((x, y, z0))) for x, y in outline]
        return self._solid(front, back, mat, bone)

    def ball(self, radius, at, mat, scale=(1, 1, 1), rot=(0, 0, 0), subdiv=1, bone=None):
        """A low-poly icosphere, optionally squashed by scale."""
        r = bmesh.ops.create_icosphere(self.bm, subdivisions=subdiv, radius=radius,
                                       matrix=self._matrix(at, rot, scale))
        return self._tag(r["verts"], mat, bone)

    def centre_footprint(self):
        """Moves the geometry so that its footprint is centred on the origin."""
        xs = [v.co.x for v in self.bm.verts]
        ys = [v.co.y for v in self.bm.verts]
        shift = Vector((-(min(xs) + max(xs)) / 2, -(min(ys) + max(ys)) / 2, 0))
        bmesh.ops.translate(self.bm, vec=shift, verts=self.bm.verts)

    def object(self, name, parent=None, at=(0, 0, 0)):
        """Turns the collected primitives into a linked object; `at` places its origin."""
        me = bpy.data.meshes.new(name)
        self.bm.to_mesh(me)
        self.bm.free()
        for m in self.materials:
            me.materials.append(material(m))
        obj = bpy.data.objects.new(name, me)
        for g in self.groups:
            obj.vertex_groups.new(name=g)
        bpy.context.scene.collection.objects.link(obj)
        obj.location = bl(at)
        if parent is not None:
            obj.parent = parent
        return obj


def model(name, build, parent=None, at=(0, 0, 0), centred=False):
    """Builds one object: `build(mesh)` adds its primitives; `centred` moves its
    footprint onto the origin."""
    m = Mesh()
    build(m)
    if centred:
        m.centre_footprint()
    return m.object(name, parent, at)


def output_path(filename):
    """The output directory is the first argument after '--'."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out_dir = argv[0] if argv else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models")
    os.makedirs(out_dir, exist_ok=True)
    return os.path.join(out_dir, filename)


def export(filename, animations=False):
    path = output_path(filename)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True,
        export_texcoords=False, export_normals=True, export_colors=False,
        export_tangents=False, export_materials="EXPORT", export_cameras=False,
        export_lights=False, export_extras=False, export_morph=False,
        export_animations=animations, export_frame_range=False, export_force_sampling=True,
        export_nla_strips=True, export_optimize_animation_size=True,
        export_reset_pose_bones=True, export_current_frame=False,
        export_skins=animations, export_all_influences=False, export_def_bones=False,
        check_existing=False)
    print(f"make-models: wrote {path} ({os.path.getsize(path)} bytes)")
