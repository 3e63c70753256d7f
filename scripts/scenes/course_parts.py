"""Pieces of the level course: the mode-2 player made from the humanoid, and the platforms,
hazards, checkpoints and finish that the course levels are built from. make_course.py
puts them together; every piece returns objects in the scene file format."""
import copy
import json
import math
import os

from scene_kit import ASSETS, comp, obj, ref

# Mode-1 player components and their mode-2 twins: same fields, mode-2 rules.
TWINS = {
    "PlayerController": "PlayerControllerNewMode",
    "HandController": "HandControllerNewMode",
    "KnockDown": "KnockDownNewMode",
    "BalanceController": "BalanceControllerNewMode",
    "AnimationController": "AnimationControllerNewMode",
}

BODY = "Devil ragdoll"  # the name the course's triggers know the player's body by
HIP_HEIGHT = 0.97       # where the body's root sits above the feet of a standing player

STAR_GOLD = "#FFD23F"
STAR_RISE = 1.9  # the win star floats this far above the body on the podium
CONFETTI = ["#FF4D6D", "#FFD23F", "#3FD2FF", "#7CFF6B", "#C77DFF", "#FF9F1C"]
FALLING = "audio/sounds/falling.json"


def mode2_player():
    """The humanoid as the course's player. Its origin is the body's root, so a start point
    or a checkpoint is where the body stands, and the body is the second child of the
    player's first child, the part the enemies chase: Player/Ragdoll/[Animated, Devil ragdoll]."""
    with open(os.path.join(ASSETS, "prefabs", "Humanoid.json")) as f:
        root = json.load(f)["objects"][0]
    root = copy.deepcopy(root)

    def swap(o):
        for c in o.get("components", []):
            c["type"] = TWINS.get(c["type"], c["type"])
        for child in o.get("children", []):
            swap(child)
    swap(root)

    ragdoll, animated = root["children"]
    assert ragdoll["name"] == "Ragdoll" and animated["name"] == "Animated", "the humanoid's layout changed"
    hips = ragdoll["children"][0]
    assert hips["name"] == "Hips"
    hips["name"] = BODY
    hips["position"] = [0, 0, 0]
    hips["components"].append(comp("TrigerringPlayerWithObjects"))
    animated["children"][0]["position"] = [0, 0, 0]
    ragdoll["children"] = [animated, hips]
    root["children"] = [ragdoll]
    root["name"] = "PlayerMode2"
    return root


# ---------------------------------------------------------------- geometry

def box(name, at, size, color, rotation=None, layer="World", components=(), children=(), oid=None, tag=None,
        active=True):
    """A solid, static block of the level."""
    return obj(name, [comp("BoxCollider", size=list(size)), comp("Surface", color=color), *components],
               children, oid=oid, layer=layer, position=at, rotation=rotation, tag=tag, active=active)


def pad(name, x, z, width, depth, color, top=0.0, thickness=1.0, rotation=None, components=(), oid=None):
    """A platform whose walking surface is at `top`, centred on (x, z)."""
    return box(name, (x, top - thickness / 2, z), (width, thickness, depth), color, rotation=rotation,
               components=components, oid=oid)


def volume(name, at, size, components=(), tag=None, layer=None, oid=None, active=True, children=()):
    """An invisible trigger volume."""
    return obj(name, [comp("BoxCollider", isTrigger=True, size=list(size)), *components], children, oid=oid,
               position=at, tag=tag, layer=layer, active=active)


def mover(name, points, size, color, speed=2.0, wait=1.0, loop="PingPong", tag=None, layer="World", ride=True):
    """A platform that travels its path; the player standing on it rides along."""
    rider = [volume("Rider", (0, size[1] / 2 + 1.0, 0), (size[0] - 0.2, 2.0, size[2] - 0.2), [comp("ParentPlayer")])]
    return obj(name, [
        comp("RigidBody", isKinematic=True),
        comp("BoxCollider", size=list(size)),
        comp("Surface", color=color),
        comp("PathFollower", points=[list(p) for p in points], speed=speed, waitAtPoints=wait, loop=loop),
    ], rider if ride else [], layer=layer, tag=tag, position=points[0])


def checkpoint(name, x, z, top=0.0, color="#3FD2FF"):
    """A flag beside the path; passing its gate makes it the respawn point."""
    return obj(name + "Post", [], [
        volume(name, (0, HIP_HEIGHT, 0), (4, 2.6, 1.2), tag="PositionPoint", oid=name),
        box(name + "Pole", (-2.3, 1.2, 0), (0.12, 2.4, 0.12), "#E8E8E8"),
        box(name + "Flag", (-1.95, 2.1, 0), (0.6, 0.4, 0.05), color),
    ], position=(x, top, z))


def bottom_area(name, centre_z, length, width=80, depth=-14.0):
    """The bottomless drop under the whole level, and the whistle of a fall on the way down."""
    return [
        volume(name, (0, depth, centre_z), (width, 4, length), [comp("TriggeredBottomArea")]),
        volume(name + "Whistle", (0, -5, centre_z), (width, 2, length), [
            comp("AudioSource", enabled=False, playOnEnable=True, output="audio/GameMixer.json", outputGroup="Sound"),
            comp("FallingSoundTrigger", fallingClips=[FALLING]),
        ]),
    ]


def mountain(name, x, z, height, radius, color="#7A6A5C", top=0.0, cap="#F4F4F4"):
    """A peak that fails the level when the player runs into it: a stack of blocks turned
    45 degrees and narrowing to a snowy top."""
    layers = []
    steps = 4
    for i in range(steps):
        w = radius * 2 * (1 - i / steps)
        h = height / steps
        layers.append(box("%sTier%d" % (name, i), (0, h * (i + 0.5), 0), (w, h, w), cap if i == steps - 1 else color,
                          rotation=(0, 45 + i * 12, 0), layer="Default", components=[comp("ColideWithMountain")]))
    return obj(name, [], layers, position=(x, top, z))


def warning_zone(name, z, width, top=0.0):
    return volume(name, (0, top + 1, z), (width, 3, 1.5), [comp("WarningTrigger")], oid=name)


# ---------------------------------------------------------------- props

def prefabs():
    """The templates the props make at run time, written as prefabs/NAME.json."""
    planks = []
    for i, (at, rot, size, color) in enumerate([((-0.25, 0.15, 0), (0, 10, 25), (0.5, 0.08, 0.9), "#A8733F"),
                                                 ((0.25, 0.15, 0), (0, -15, -30), (0.5, 0.08, 0.9), "#8E5E30"),
                                                 ((0, 0.45, 0.2), (40, 0, 0), (0.9, 0.08, 0.5), "#B98246")]):
        planks.append(obj("Plank%d" % i, [comp("BoxCollider", size=list(size)), comp("RigidBody", mass=2),
                                          comp("Surface", color=color)], tag="CanBeGrabbed", position=at, rotation=rot))
    return [
        obj("CrateBroken", [], planks),
        obj("Gem", [comp("SphereCollider", radius=0.2), comp("RigidBody", mass=1), comp("Surface", color="#3FD2FF")],
            tag="CanBeGrabbed"),
        # A ball for the hoop: grabbable, on the layer the hoop listens to.
        obj("Ball", [comp("SphereCollider", radius=0.28, bounciness=0.3), comp("RigidBody", mass=1.5, drag=0.2),
                     comp("Surface", color="#FF9F1C")], tag="CanBeGrabbed", layer="Ball"),
    ]


def pedestal(name, x, z, top=0.0, height=0.9, color="#E0E0E0"):
    """Something to put a prop on at a hand's height."""
    return box(name, (x, top + height / 2, z), (0.8, height, 0.8), color)


def tray(name, x, z, top=0.0, height=0.9, color="#E0E0E0"):
    """A stand with a rimmed top at a hand's height: what falls on it stays within reach."""
    rim = "#C8C8C8"
    return box(name, (x, top + height / 2, z), (1.3, height, 1.3), color, children=[
        box("RimF", (0, height / 2 + 0.1, 0.6), (1.3, 0.2, 0.1), rim),
        box("RimB", (0, height / 2 + 0.1, -0.6), (1.3, 0.2, 0.1), rim),
        box("RimL", (-0.6, height / 2 + 0.1, 0), (0.1, 0.2, 1.1), rim),
        box("RimR", (0.6, height / 2 + 0.1, 0), (0.1, 0.2, 1.1), rim),
    ])


def crate(name, at, item=None, chance=100.0, color="#B98246"):
    """A crate the right hand breaks; it may hold an item that pops out."""
    return obj(name, [
        comp("BoxCollider", size=[0.9, 0.9, 0.9]),
        comp("Surface", color=color),
        comp("BreakableObject", destroyedGO="prefabs/CrateBroken.json", orientToImpactDir=True,
             spawnItem=item, spawnChance=chance, destroyOnHit=True),
    ], position=at)


def block(name, number, at, color):
    """A numbered block to carry onto its plate."""
    return obj(name, [
        comp("RigidBody", mass=3),
        comp("BoxCollider", size=[0.55, 0.55, 0.55], friction=0.9),
        comp("Surface", color=color),
        comp("blockType", blockNumber=number),
    ], tag="CanBeGrabbed", position=at)


def plate(name, number, at, color):
    """The plate that accepts the block of its number, in the block's colour."""
    return obj(name, [
        comp("BoxCollider", isTrigger=True, size=[1.3, 1.2, 1.3], center=[0, 0.5, 0]),
        comp("BlockTrigger", "%sTrigger" % name, triggerNumber=number),
    ], [box(name + "Top", (0, 0.04, 0), (1.3, 0.08, 1.3), color)], position=at, oid=name)


def three_block_door(prefix, z, width, colors, plate_z, block_z, top=0.0, span=15.0):
    """A gate across the path that slides up while each plate holds its own block. Its
    walls reach `span` across, well past the path, so that there is no way round."""
    side = (span - width) / 2
    objects = [obj(prefix + "Door", [
        comp("Animator", prefix + "DoorAnimator", controller="animation/course/Door.controller.json"),
        comp("AudioSource", prefix + "DoorSound", clip="audio/sounds/star.json", output="audio/GameMixer.json",
             outputGroup="Sound"),
        comp("OpenDoor", trigger1=ref(prefix + "Plate1Trigger"), trigger2=ref(prefix + "Plate2Trigger"),
             trigger3=ref(prefix + "Plate3Trigger"), door=ref(prefix + "DoorAnimator"),
             audioSource=ref(prefix + "DoorSound")),
    ], [
        obj("Leaf", [comp("RigidBody", isKinematic=True), comp("BoxCollider", size=[width, 3, 0.4]),
                     comp("Surface", color="#5B5F97")], layer="World", position=(0, 1.5, 0)),
        box("WallL", (-(width + side) / 2, 2, 0), (side, 4, 0.8), "#3D405B"),
        box("WallR", ((width + side) / 2, 2, 0), (side, 4, 0.8), "#3D405B"),
    ], position=(0, top, z))]
    xs = (-2.6, 0.0, 2.6)
    for n in (1, 2, 3):
        objects.append(plate(prefix + "Plate%d" % n, n, (xs[n - 1], top, plate_z), colors[n - 1]))
    # The blocks wait on pedestals at a hand's height, in a muddle: none before its own plate.
    for n, x in zip((2, 3, 1), xs):
        objects.append(pedestal(prefix + "Stand%d" % n, x, block_z, top=top))
        objects.append(block(prefix + "Block%d" % n, n, (x, top + 0.9 + 0.28, block_z), colors[n - 1]))
    return objects


def crane(prefix, x, z, top=0.0, button_at=None, reverse_at=None):
    """A container that a crane hoists 4 m, up to the ledge in front of it, when a hand
    presses its button while a fire input is held; the reverse button, on a post below,
    lets it down again. The main button sits on the cliff face in front of a player who
    stands on the container, at chest height."""
    button_fields = dict(blueContainer=ref(prefix + "CraneAnimator"), audioSource=ref(prefix + "CraneSound"))

    def button(name, at, color, reverse=False, post=False):
        fields = dict(button_fields, isReverseButton=True) if reverse else button_fields
        parts = [box("Cap", (0, 0, 0.1), (0.45, 0.45, 0.2), color, layer="Default")]
        if post:
            height = at[1] - top
            parts.append(box("Post", (0, -height / 2 - 0.15, 0.25), (0.25, height - 0.3, 0.25), "#3D405B"))
        return obj(name, [comp("BoxCollider", isTrigger=True, size=[0.8, 0.8, 0.8]), comp("CraneButton", **fields)],
                   parts, position=at)

    objects = [
        obj(prefix + "Crane", [
            comp("Animator", prefix + "CraneAnimator", controller="animation/course/Crane.controller.json"),
            comp("AudioSource", prefix + "CraneSound", clip="audio/sounds/confetti.json", output="audio/GameMixer.json",
                 outputGroup="Sound"),
        ], [
            obj("Container", [comp("RigidBody", isKinematic=True), comp("BoxCollider", size=[3, 0.5, 3]),
                              comp("Surface", color="#2E86DE")], layer="World"),
            box("Mast", (-2.4, 3.5, 0), (0.4, 8, 0.4), "#F6B93B"),
            box("Jib", (-1.2, 7.4, 0), (2.8, 0.3, 0.3), "#F6B93B"),
        ], position=(x, top - 0.25, z)),
        button(prefix + "Button", button_at or (x + 0.9, top + 1.4, z + 1.4), "#EB2F06"),
    ]
    if reverse_at is not None:
        objects.append(button(prefix + "BackButton", reverse_at, "#78E08F", reverse=True, post=True))
    return objects


def dunk_gate(prefix, z, width, hoop_at, top=0.0):
    """A sliding gate that opens once a ball drops through the hoop beside it."""
    return [
        obj(prefix + "SlideDoor", [
            comp("Animator", prefix + "SlideAnimator", controller="animation/course/SlideDoor.controller.json"),
            comp("AudioSource", prefix + "SlideSound", clip="audio/sounds/star.json", output="audio/GameMixer.json",
                 outputGroup="Sound"),
        ], [
            obj("Panel", [comp("RigidBody", isKinematic=True), comp("BoxCollider", size=[width, 3, 0.4]),
                          comp("Surface", color="#E55039")], layer="World", position=(0, 1.5, 0)),
        ], position=(0, top, z)),
        obj(prefix + "Hoop", [
            comp("BoxCollider", isTrigger=True, size=[0.9, 0.6, 0.9]),
            comp("DunkTrigger", slideDoor=ref(prefix + "SlideAnimator"), audioSource=ref(prefix + "SlideSound")),
        ], [
            box("RimF", (0, 0.3, 0.55), (1.2, 0.1, 0.1), "#FA983A"),
            box("RimB", (0, 0.3, -0.55), (1.2, 0.1, 0.1), "#FA983A"),
            box("RimL", (-0.55, 0.3, 0), (0.1, 0.1, 1.2), "#FA983A"),
            box("RimR", (0.55, 0.3, 0), (0.1, 0.1, 1.2), "#FA983A"),
            box("Board", (0, 1.1, 0.75), (1.6, 1.2, 0.1), "#F5F6FA"),
        ], position=hoop_at),
    ]


# ---------------------------------------------------------------- enemies

ENEMY_HIPS = 0.95  # the enemy's root sits at hip height


def navigation(name):
    """The level's navigation mesh, baked from the level when it is built."""
    return obj(name, [comp("NavMeshSurface", agentRadius=0.3, agentHeight=1.8, agentClimb=0.3, agentSlope=40,
                           cellSize=0.1, cellHeight=0.02, ignoreLayers=["TransparentFX", "Default"])])


def enemy(name, x, z, top=0.0, facing=180, wander=None):
    """An enemy of the arena's kind; the course aims it at the player when the level starts.
    `wander`: (radius, seconds between moves) of its wandering, or the prefab's."""
    overrides = None
    if wander:
        overrides = {"root/Wanderingenemy": {"wanderRadius": wander[0], "wanderTimer": wander[1]}}
    return obj(name, prefab="prefabs/Enemy.json", oid=name, position=(x, top + ENEMY_HIPS, z), rotation=(0, facing, 0),
               overrides=overrides)


def brawl_yard(prefix, z, enemies, top=0.0, width=12.0, depth=12.0, color="#E9D8A6", wander=None):
    """A walled yard where enemies wait. A heavy ram sweeps across it now and then: an enemy
    it hits is beaten (so lead them into its way); the player it only shoves. `wander` as
    for enemy(): a long wait keeps an enemy from straying into the ram's lane by itself."""
    objects = [
        pad(prefix + "Yard", 0, z, width, depth, color, top=top),
        box(prefix + "YardWallL", (-width / 2 - 0.2, top + 0.4, z), (0.4, 0.8, depth), "#9B2226"),
        box(prefix + "YardWallR", (width / 2 + 0.2, top + 0.4, z), (0.4, 0.8, depth), "#9B2226"),
        mover(prefix + "Ram", [(-width / 2 + 0.6, top + 0.9, z), (width / 2 - 0.6, top + 0.9, z)], (0.8, 1.4, 4.5),
              "#6D597A", speed=3.5, wait=1.2, tag="DestructableObj", layer="Default", ride=False),
    ]
    names = []
    for i, (x, dz) in enumerate(enemies):
        name = prefix + "Enemy%d" % (i + 1)
        objects.append(enemy(name, x, z + dz, top=top, wander=wander))
        # The course's player is no mode-1 player that sight would report: stepping into the
        # yard is what wakes its enemies. The waker meets only the player's layers.
        objects.append(volume(name + "Waker", (0, top + 1.5, z), (width, 3, depth),
                              [comp("playerdetector", enemy=ref(name))], layer="PlayerSensor"))
        names.append(name)
    return objects, [ref(n) for n in names]


# ---------------------------------------------------------------- the finish

def finish(prefix, z, top=0.0, color="#FFD23F"):
    """The last platform: the end marker walks the player onto the podium, where the win
    star's volume decides the level. Returns (objects, the manager's fields)."""
    end = (0, top + 0.4 + HIP_HEIGHT, z + 4)
    objects = [
        pad(prefix + "Goal", 0, z + 3, 8, 10, "#DCDCE6", top=top),
        box(prefix + "Podium", (0, top + 0.2, z + 4), (3, 0.4, 3), color),
        volume(prefix + "EndMarker", (0, top + 1, z), (8, 3, 1), tag="EndTrigger"),
        obj(prefix + "EndPoint", [], position=end, oid=prefix + "EndPoint"),
        obj(prefix + "WinStar", [
            comp("BoxCollider", prefix + "StarVolume", enabled=False, isTrigger=True, size=[2.4, 3, 2.4],
                 center=[0, -STAR_RISE, 0]),
            comp("TriggeringObjects"),
            comp("rotate", speed=90),
        ], [
            box("PointA", (0, 0, 0), (0.9, 0.9, 0.18), STAR_GOLD, rotation=(0, 0, 45), layer="Default"),
            box("PointB", (0, 0, 0), (0.9, 0.9, 0.18), STAR_GOLD, layer="Default"),
        ], position=(end[0], end[1] + STAR_RISE, end[2])),
        obj(prefix + "WinParticle", [comp("ParticleSystem", rate=24, lifetime=1.6, speed=1.6, spreadAngle=12,
                                          emitRadius=0.9, gravity=-0.05, size=0.09, endSize=0, spin=120,
                                          colors=[STAR_GOLD, "#FFFFFF"], seed=11)],
            position=(end[0], top + 0.5, end[2]), oid=prefix + "WinParticle"),
        obj(prefix + "FireWork", [], [
            obj("Burst%d" % i, [comp("ParticleSystem", rate=0, burst=70, duration=1.3, startDelay=0.35 * i,
                                     lifetime=1.3, speed=5.5, spreadAngle=180, gravity=0.35, drag=0.8, size=0.14,
                                     endSize=0.02, shape="Ball", colors=[CONFETTI[(i * 2) % 6], CONFETTI[(i * 2 + 1) % 6],
                                                                         "#FFFFFF"], seed=21 + i)],
                position=p)
            for i, p in enumerate([(-3.5, 4.5, -3), (3.5, 5, -2), (0, 6, -6)])
        ], position=(0, top, z + 4), active=False, oid=prefix + "FireWork"),
    ]
    # The win camera looks at the player on the podium from the front, a little above.
    eye = (end[0] + 2.2, end[1] + 1.0, end[2] + 5.5)
    look = (end[0] - eye[0], end[1] + 0.6 - eye[1], end[2] - eye[2])
    yaw = math.degrees(math.atan2(look[0], look[2]))
    pitch = -math.degrees(math.atan2(look[1], math.hypot(look[0], look[2])))
    objects.append(obj(prefix + "WinCamera", [comp("Camera", fieldOfView=50, depth=1)], [
        obj("Confetti", [comp("ParticleSystem", rate=90, duration=4, lifetime=3.2, speed=1.2,
                              direction=[0, -1, 0], spreadAngle=50, emitRadius=2.2, gravity=0.12, drag=1.2,
                              size=0.12, endSize=0.1, spin=420, boxScale=[1, 0.08, 0.6], colors=CONFETTI, seed=31)],
            position=(0, 2.4, 3.5)),
    ], position=eye, rotation=(pitch, yaw, 0), active=False, oid=prefix + "WinCamera"))
    manager = dict(playerEndPos=ref(prefix + "EndPoint"), WinStarBoxCollider=ref(prefix + "StarVolume"),
                   winParticle=ref(prefix + "WinParticle"), fireWork=ref(prefix + "FireWork"),
                   winCamera=ref(prefix + "WinCamera"))
    return objects, manager
